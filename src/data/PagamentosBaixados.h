#pragma once

// A payable saved as settled ('B') is a payment made: neither it nor its apportionment is changed
// or deleted by this program, whatever path writes them (the purchasing windows, their tools, a
// rebuilt forecast, a cancel). Read from the database by its key, so that a row another
// workstation settled after a list was read counts too.

#include <QString>
#include <QVariant>

namespace pagamentos {

// The payable's code when it is settled ("sem número" without one); empty when it is open or
// there is no such row.
QString Baixado(const QVariant& idPagamento);
// Says so and aborts (ds::Abort) when the payable is settled.
void RecusarBaixado(const QVariant& idPagamento);

} // namespace pagamentos
