#pragma once

#include <QStringList>

namespace vorlan::test {

// Every Qt message of the process from now on, also passed on to the default handler.
void recordQtMessages();
QStringList recordedQtMessages();

} // namespace vorlan::test
