#include "data/AppVerInfo.h"

#include <BuildInfo.h>

TAppVerInfo::TAppVerInfo(QObject* AOwner)
    : QObject(AOwner), FCompanyName(QStringLiteral(QUINDAR_COMPANY_NAME)),
      FFileDescription(QStringLiteral(QUINDAR_FILE_DESCRIPTION)),
      FFileVersion(QStringLiteral(QUINDAR_FILE_VERSION)),
      FOriginalFilename(QStringLiteral(QUINDAR_ORIGINAL_FILENAME)) {}
