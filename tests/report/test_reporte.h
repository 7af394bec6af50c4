#pragma once
// Fixture of the report engine tests: a scratch database with work tables, templates written
// into the program's Reports folder, and golden files beside this source.

#include <zip.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "basedatos.h"
#include "constantes.h"
#include "entorno.h"
#include "globales.h"
#include "reporte_informe.h"
#include "reporte_texto.h"

// A file of an archive (the parts of an .xlsx workbook); empty when it is not there.
inline QByteArray LeerDeZip(const QString& archivo, const char* entrada) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &error);
    if (!z) return {};
    QByteArray datos;
    zip_stat_t st;
    if (zip_stat(z, entrada, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, entrada, 0);
        datos.resize(static_cast<qsizetype>(st.size));
        zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return datos;
}

// What the pending looks of AlAbrirModal hang on: the fixture's tear-down deletes it, so no
// look outlives its test (one left over would take the next test's window).
inline std::unique_ptr<QObject>& ContextoAlAbrirModal() {
    static std::unique_ptr<QObject> contexto;
    return contexto;
}

// Runs `paso` once a modal window is open (looking for it a limited number of times, as
// events run), then closes it.
inline void AlAbrirModal(std::function<void(QWidget*)> paso, int intentos = 200) {
    if (!ContextoAlAbrirModal()) ContextoAlAbrirModal() = std::make_unique<QObject>();
    QTimer::singleShot(0, ContextoAlAbrirModal().get(), [paso, intentos] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            if (intentos > 0) AlAbrirModal(paso, intentos - 1);
            return;
        }
        paso(w);
        if (w->isVisible()) w->close();
    });
}

class ReportePrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        gRutaTemporal = QDir(CarpetaPrograma()).filePath(kCarpetaTemporal + "/" + kArchivoTemporal);
        db = BaseDatos::Crear(gRutaTemporal, QString());
    }
    void TearDown() override {
        ContextoAlAbrirModal().reset();
        db.reset();
        EntornoPrueba::TearDown();
    }

    // Writes a template into the program's Reports folder; returns its path.
    QString Plantilla(const QString& nombre, const QString& texto) {
        const QString ruta = QDir(CarpetaPrograma()).filePath(kCarpetaReports + "/" + nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
        return ruta;
    }
    QString RutaReports(const QString& nombre) const {
        return CarpetaPrograma() + "/" + kCarpetaReports + "/" + nombre;
    }

    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void EscribirArchivo(const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datos);
    }

    // The report of a template of the Reports folder over the scratch database.
    std::shared_ptr<Informe> Abrir(const QString& plantilla) {
        return Informe::Abrir(RutaReports(plantilla), gRutaTemporal);
    }
    // Its plain text, as a file of that name holds it.
    QByteArray Texto(const std::shared_ptr<Informe>& inf,
                     const QString& archivo = QStringLiteral("salida.txt")) {
        const QString ruta = Ruta(archivo);
        EscribirTextoPlano(inf, ruta);
        return Leer(ruta);
    }

    // Compares with tests/report/golden/<nombre>; TALLYRA_ACTUALIZAR_GOLDEN=1 rewrites it.
    static void CompararGolden(const QByteArray& obtenido, const QString& nombre) {
        const QString ruta = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("golden/" + nombre);
        if (qEnvironmentVariableIsSet("TALLYRA_ACTUALIZAR_GOLDEN")) {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(obtenido);
        }
        const QByteArray esperado = Leer(ruta);
        ASSERT_FALSE(esperado.isEmpty()) << "falta " << ruta.toStdString();
        EXPECT_EQ(QString::fromLatin1(obtenido).toStdString(),
                  QString::fromLatin1(esperado).toStdString());
    }

    std::shared_ptr<BaseDatos> db;
};
