/*
 * Gives each test a fixture that SetUp points at a temporary folder and TearDown detaches again.
 * What the code under test does through the three installed hooks comes back in the public
 * members: program ends collect in finales, viewed paths in vistos, and visorAbre is the answer
 * the viewer gives. Escribir and Leer move raw bytes so that tests can compare whole files, and
 * Renglones splits such bytes into lines. A derived fixture that overrides SetUp must call this
 * one first, because the program folder exists only afterwards.
 */
#pragma once
// Test environment of Spoolex: a throw-away program folder, the port settings in a temporary
// folder, scripted messages and prompts, a recorded program end and a recording viewer.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "salida_puerto.h"
#include "servicios_spoolex.h"

class EntornoSpoolex : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        programa_ = dir_.filePath(QStringLiteral("Programa"));
        ASSERT_TRUE(QDir().mkpath(programa_));
        // Both scopes are redirected, so neither the user's nor the machine's real settings can
        // reach a test. The paths apply only to QSettings objects created later.
        for (auto alcance : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(
                QSettings::IniFormat, alcance,
                dir_.filePath(alcance == QSettings::UserScope ? QStringLiteral("config")
                                                              : QStringLiteral("sistema")));
        guion = std::make_shared<GuionSpoolex>();
        InstalarPresentadorSpoolex(guion);
        InstalarFinSpoolex([this](int c) { finales.push_back(c); });
        InstalarVisor([this](const QString& ruta) {
            vistos << ruta;
            return visorAbre;
        });
    }
    void TearDown() override {
        // The installed lambdas hold this fixture's address, so they must be gone before it is
        // destroyed.
        InstalarPresentadorSpoolex(nullptr);
        InstalarFinSpoolex(nullptr);
        InstalarVisor(nullptr);
    }

    QString Carpeta() const { return programa_; }
    QString Ruta(const QString& nombre) const { return QDir(programa_).filePath(nombre); }
    QString Temporal(const QString& nombre) const { return dir_.filePath(nombre); }

    static void Escribir(const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(datos), datos.size());
    }
    static QByteArray Leer(const QString& ruta) {
        QFile f(ruta);
        // The marker keeps a missing file distinct from an empty one in comparisons.
        if (!f.open(QIODevice::ReadOnly)) return QByteArray("<no existe>");
        return f.readAll();
    }
    // Lines of a file ended by CR LF (the last CR LF gives no empty line).
    static QList<QByteArray> Renglones(const QByteArray& datos) {
        QList<QByteArray> r = datos.split('\n');
        if (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
        for (QByteArray& l : r) {
            EXPECT_TRUE(l.endsWith('\r')) << l.constData();
            l.chop(1);
        }
        return r;
    }

    // Port n of this workstation's port settings.
    void ConfigurarPuerto(int puerto, const QString& clave, const QVariant& valor) {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrganizacionSpoolex,
                    kAplicacionPuertos);
        s.setValue(QStringLiteral("Puerto%1/%2").arg(puerto).arg(clave), valor);
    }

    std::shared_ptr<GuionSpoolex> guion;
    std::vector<int> finales;
    QStringList vistos;
    bool visorAbre = true;

  private:
    QTemporaryDir dir_;
    QString programa_;
};
