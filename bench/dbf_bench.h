#pragma once
// dBASE files made by the benchmarks with shapelib, and the layouts of the DOS accounting
// system's files: a file is made with its fields, then values are written as the DOS systems
// store them (the caller gives each field's bytes). Throws ErrorOperacion when the file or a
// field cannot be made.

#include <shapefil.h>

#include <QFile>
#include <QString>
#include <initializer_list>
#include <string>

#include "reintento.h"

struct CampoDbfBench {
    const char* nombre;
    DBFFieldType tipo;
    int ancho;
    int decimales = 0;
};
using DisenoDbfBench = std::initializer_list<CampoDbfBench>;

// Entry headers, entry lines and the occasional party of an entry, in this field order.
inline const DisenoDbfBench kDisenoSdmovim = {
    {"MONAS", FTInteger, 7},    {"MOFECHA", FTDate, 8},    {"MOFVENC", FTDate, 8},
    {"MOFIMP", FTDate, 8},      {"MODET", FTString, 30},   {"MOTICOM", FTString, 2},
    {"F_LETRA", FTString, 1},   {"F_NUMCOMP", FTInteger, 4}, {"MONCOMP", FTInteger, 8},
    {"MOJPRO", FTString, 2},    {"MOJCOM", FTString, 2},   {"MOPROD", FTString, 3},
    {"F_CUENTA", FTString, 8},  {"F_MONTO", FTDouble, 14, 2}, {"F_SALDO", FTDouble, 14, 2}};
inline const DisenoDbfBench kDisenoSdasient = {
    {"MONAS", FTInteger, 7},      {"ASRENG", FTInteger, 3},     {"MOFECHA", FTDate, 8},
    {"ASFV", FTDate, 8},          {"ASCUENTA", FTString, 8},    {"ASDESCR", FTString, 30},
    {"ASUNIDAD", FTDouble, 10, 2}, {"ASPU", FTDouble, 12, 4},   {"ASCAM", FTString, 1},
    {"ASIVA", FTString, 1},       {"ASINGBRU", FTString, 1},    {"ASDEBE", FTDouble, 14, 2},
    {"ASHABER", FTDouble, 14, 2}};
inline const DisenoDbfBench kDisenoSdasisuj = {
    {"F_MONAS", FTInteger, 7}, {"F_CUIT", FTString, 13}, {"F_NOMBRE", FTString, 40},
    {"F_TDOC", FTString, 2}};
// The chart, and the customers and suppliers (one layout).
inline const DisenoDbfBench kDisenoSdplan = {
    {"PLNROCTA", FTString, 8},   {"PLNOMBRE", FTString, 50}, {"PLSUMAR", FTString, 8},
    {"PLTIPO", FTString, 1},     {"PLUFISICA", FTString, 10}, {"PLTIPOAJ", FTInteger, 1},
    {"PLIMPUTAB", FTString, 1}};
inline const DisenoDbfBench kDisenoParteDos = {
    {"F_CUENTA", FTString, 8}, {"F_CONT", FTString, 30}, {"F_DOM", FTString, 30},
    {"F_LOC", FTString, 30},   {"F_PCIA", FTString, 2},  {"F_CUIT", FTString, 13},
    {"F_IVA", FTString, 25},   {"F_TEL", FTString, 15},  {"F_FAX", FTString, 15},
    {"F_TDOC", FTString, 2}};

class ArchivoDbfBench {
  public:
    ArchivoDbfBench(const QString& ruta, DisenoDbfBench diseno)
        : h_(DBFCreateEx(QFile::encodeName(ruta).constData(), "LDID/2")) {
        Comprobar(h_ != nullptr, "un archivo DBF");
        for (const CampoDbfBench& c : diseno)
            Comprobar(DBFAddField(h_, c.nombre, c.tipo, c.ancho, c.decimales) >= 0, c.nombre);
    }
    ~ArchivoDbfBench() { DBFClose(h_); }
    ArchivoDbfBench(const ArchivoDbfBench&) = delete;
    ArchivoDbfBench& operator=(const ArchivoDbfBench&) = delete;

    void Valor(int fila, int campo, const std::string& v) {
        DBFWriteAttributeDirectly(h_, fila, campo, const_cast<char*>(v.c_str()));
    }

  private:
    static void Comprobar(bool ok, const char* que) {
        if (!ok) throw ErrorOperacion(0, QStringLiteral("No se pudo escribir %1").arg(que));
    }
    DBFHandle h_;
};
