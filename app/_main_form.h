#pragma once

class TADOConnection;
class TADOQuery;

// The stored settings of the dialog's three database components: the
// connection, the read statement and the write statement with its parameters.
// The data-access tests run the dialog's own statements through it.
void StoreDatabaseComponents(TADOConnection *cn, TADOQuery *q_postos, TADOQuery *q_upd);
