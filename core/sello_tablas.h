#pragma once
// Tells whether some tables of a connection's main database can have changed since it last
// looked: a row this connection wrote in one of them (BaseDatos::VigilarTablas), a commit of
// any other connection or workstation to the file (the file's data version), or a change of
// its schema. A cache of rows of those tables asks Vigente before it answers from memory, and
// reads again when the answer is no.

#include <QStringList>

class BaseDatos;

class SelloTablas {
  public:
    SelloTablas(BaseDatos& db, QStringList tablas);

    // Puts the watch of this connection's own writes in place when it is not (the first time,
    // and again after a schema change). Only with no transaction open (before a read group):
    // otherwise, or when it fails, it is left for the next call and Vigente answers no
    // meanwhile. Throws nothing.
    void Vigilar();
    // True when none of the tables can have changed since the previous call (false on the
    // first, and always while the watch is not in place). Inside a read group the first call
    // reads the file's versions and later calls of the same group answer from that. Throws
    // ErrorSqlite (a busy file: the caller's retry rule).
    bool Vigente();

  private:
    BaseDatos& db_;
    QStringList tablas_;
    bool vigilando_ = false;
    long long esquemaVigilado_ = 0;  // schema version under which the triggers were made
    bool leido_ = false;             // the fields below hold the previous call's stamp
    long long version_ = 0;
    unsigned long long cambios_ = 0;
    unsigned long long lectura_ = 0;
};
