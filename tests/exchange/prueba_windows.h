#pragma once
// Fixture of the "(Windows)" readers and the export of master tables: the open year 2025 of the
// interface tests, other files of this system beside it (another year made from the template,
// or a file shaped freely as an exported file would be: protected with the password, tables
// without keys, Null where a test wants it) and the program's report templates.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "basedatos.h"
#include "cryReport.h"
#include "prueba_intercambio.h"
#include "reporte_plantilla.h"

class WindowsPrueba : public IntercambioPrueba {
  protected:
    void SetUp() override {
        IntercambioPrueba::SetUp();
        vista.titulo = QStringLiteral("Interface");
        gNombreEmpresa = QStringLiteral("Acme SA");
        otros = Ruta(QStringLiteral("otros"));
        QDir().mkpath(otros);
    }
    void TearDown() override {
        ReiniciarControlInforme();
        IntercambioPrueba::TearDown();
    }

    QString Otro(const QString& archivo) const { return otros + u'/' + archivo; }

    // Another year of this system, made from the template, open on a connection of its own.
    std::shared_ptr<BaseDatos> OtroAnio(const QString& archivo = QStringLiteral("2024.db")) {
        CrearBaseEmpresa(Otro(archivo));
        return BaseDatos::Abrir(Otro(archivo), kClavePrueba);
    }

    // Another year holding the rows the statements `sql` insert; its path.
    QString OtroAnioCon(const QString& sql) {
        OtroAnio()->EjecutarScript(sql);
        return Otro(QStringLiteral("2024.db"));
    }

    // A file of this system shaped by the test: the password's verifier (of `clave`) and the
    // tables `ddl` creates.
    std::shared_ptr<BaseDatos> ArchivoLibre(const QString& archivo, const QString& ddl,
                                            const QString& clave = kClavePrueba) {
        QFile::remove(Otro(archivo));
        auto b = BaseDatos::Crear(Otro(archivo), clave);
        b->EjecutarScript(ddl);
        return b;
    }

    // Runs a reader on a file the way the window does, through the frame.
    void LeerArchivo(void (*lector)(MarcoLectura&, const QString&, const QString&),
                     const QString& ruta) {
        MarcoLectura marco(vista, db);
        marco.FijarHoy(QDate(2025, 7, 1));
        lector(marco, ruta, QString());
    }

    // The program's report templates in its Reports folder.
    void CopiarInformes() {
        ASSERT_GT(CopiarPlantillas(QStringLiteral(TALLYRA_CARPETA_REPORTS),
                                   QDir(CarpetaPrograma()).filePath(QStringLiteral("Reports"))),
                  0);
    }

    static QStringList FilasDe(BaseDatos& b, const QString& sql) { return FilasConsulta(b, sql); }

    QString otros;  // where the other files live
};
