#pragma once
// What the dBASE reader and its writer share inside the subsystem: shapelib's handle of an open
// file and the state of the file under it.

#include <shapefil.h>

#include <cstdio>

#include "tabla_dbase.h"

// The open file and the position shapelib last left it at: reading record after record,
// shapelib seeks to where the last read ended, and that seek is answered without a system call.
struct ArchivoDbase {
    std::FILE* f = nullptr;
    SAOffset posicion = 0;
    bool escritura = false;  // opened by the writer
    bool fallo = false;      // a write failed: nothing more is written (the header keeps its count)
    int error = 0;           // errno of the failed write
    bool escribiendo = false;  // the last operation wrote (the next read must seek first)
};

// shapelib's handle of a TablaDbase's open file.
struct ManejadorDbase {
    DBFHandle dbf = nullptr;
    ~ManejadorDbase() {
        if (dbf) DBFClose(dbf);
    }
    ArchivoDbase* Archivo() const { return reinterpret_cast<ArchivoDbase*>(dbf->fp); }
};
