// The NF-e reader over any bytes: reads a note or refuses the file, never more.
#include "platform/fiscal/NFeReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray xml(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fiscal::NFeList list;
    const bool read = list.loadFromData(xml);
    // A read gives one note with a valid key; a refusal gives a message and no note.
    if (read && (list.count() != 1 || !fiscal::isValidAccessKey(list.at(0).key))) std::abort();
    if (!read && (list.errorString().isEmpty() || !list.isEmpty())) std::abort();
    return 0;
}
