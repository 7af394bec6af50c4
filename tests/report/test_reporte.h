#pragma once
// Fixture of the report engine tests: a scratch database with work tables, templates written
// into the program's Reports folder, and golden files beside this source.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <memory>

#include "basedatos.h"
#include "constantes.h"
#include "entorno.h"
#include "globales.h"

class ReportePrueba : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        gRutaTemporal = QDir(CarpetaPrograma()).filePath(kCarpetaTemporal + "/" + kArchivoTemporal);
        db = BaseDatos::Crear(gRutaTemporal, QString());
    }
    void TearDown() override {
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
