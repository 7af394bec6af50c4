#pragma once
// The fixture of the load's tests: a company with its years on a throw-away server, Conta.txt,
// a scripted companies-and-years window, and what the tests read back from the files.

#include <QDialog>
#include <QDir>
#include <QFile>
#include <functional>
#include <vector>

#include "basedatos.h"
#include "constantes.h"
#include "entorno.h"
#include "frmAAAPrincipal.h"
#include "globales.h"
#include "ventanas.h"
#include "verificador.h"

inline const QString kEmpresa = QStringLiteral("Empresa Uno");
inline const QString kPregunta = QStringLiteral("¿Desea establecer el ejercicio actual?");

// A companies-and-years window for the load's question: runs its step when shown modally.
class EjerciciosGuion : public QDialog {
  public:
    EjerciciosGuion(QWidget* padre, std::function<void(EjerciciosGuion*)> paso)
        : QDialog(padre), paso_(std::move(paso)) {
        setObjectName(QStringLiteral("frmActuEjercicios"));
        modoAlCrear = gParamIntercambio;
        // Its load empties the slot.
        gParamIntercambio.clear();
    }
    int exec() override {
        tituloAlMostrar = windowTitle();
        if (paso_) paso_(this);
        return QDialog::Rejected;
    }
    QString modoAlCrear;
    QString tituloAlMostrar;

  private:
    std::function<void(EjerciciosGuion*)> paso_;
};

class Carga : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        ejercicios_ = QuitarVentana(QStringLiteral("frmActuEjercicios"));
    }
    void TearDown() override {
        DescargarVentanaPrincipal();
        QuitarVentana(QStringLiteral("frmActuEjercicios"));
        // The real window comes back for the tests that follow.
        if (ejercicios_) RegistrarVentana(QStringLiteral("frmActuEjercicios"), ejercicios_);
        EntornoPrueba::TearDown();
    }

    // A year with its Parametros row; the load then runs without a message.
    QString Ejercicio(int numero, const QString& ejercicio, const QVariant& desde = "2024-01-01",
                      const QVariant& hasta = "2024-12-31") {
        const QString ruta = CrearEjercicio(numero, kEmpresa, ejercicio);
        auto db = BaseDatos::Abrir(ruta, kClavePrueba);
        db->Ejecutar(
            QStringLiteral("INSERT INTO Parametros (EjerFecha1, EjerFecha2) VALUES (?, ?)"),
            {desde, hasta});
        return ruta;
    }

    // Conta.txt with given check values.
    void ContaCon(const QString& empresa, int numero, const QString& cuentas, const QString& codigo,
                  const QString& codver) {
        QFile f(QDir(CarpetaPrograma()).filePath(kArchivoConta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        auto linea = [&](const char* clave, const QString& valor) {
            f.write((QString::fromLatin1(clave).leftJustified(10) + valor + "\r\n").toLatin1());
        };
        linea("CLIENTE", empresa);
        linea("EJERCICIO", QString::number(numero));
        linea("CUENTAS", cuentas);
        linea("SERVIDOR", CarpetaServidor());
        linea("CODIGO", codigo);
        linea("CODVER", codver);
    }

    // The state before a start: no database open yet.
    void Arrancar() {
        gDbRutas.reset();
        gDbEjercicio.reset();
        gDbTemporal.reset();
    }

    void RegistrarEjercicios(std::function<void(EjerciciosGuion*)> paso) {
        RegistrarVentana(QStringLiteral("frmActuEjercicios"), [this, paso](QWidget* padre) {
            auto* v = new EjerciciosGuion(padre, paso);
            ventanasEjercicios.push_back(v->modoAlCrear);
            return v;
        });
    }
    std::vector<QString> ventanasEjercicios;  // the slot each one found at creation
    FabricaVentana ejercicios_;  // the real window, put back after the test
};

inline QByteArray Contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

// Overwrites the start of one page of a database file with garbage.
inline void EnsuciarPagina(const QString& ruta, long long pagina) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const long long tamano = 4096;
    ASSERT_TRUE(f.seek((pagina - 1) * tamano));
    f.write(QByteArray(64, char(0xA5)));
}

// A year with enough lines to fill several pages.
inline void LlenarRenglones(const QString& ruta) {
    auto db = BaseDatos::Abrir(ruta, kClavePrueba);
    EscribirConReintento(*db, [&] {
        for (int i = 1; i <= 400; ++i)
            db->Ejecutar(
                "INSERT INTO AsiReng (Asiento, Fecha, Cuenta, CuenDesc, Debe, Haber) "
                "VALUES (?, '2024-02-01', '1101', 'Renglon de prueba con texto', ?, 0)",
                {i, i * 100});
        return true;
    });
}

// Damage confined to an index: the entry of one line (entry `asiento`) is missing from the
// index AsiReng_Cuenta while its pages and the table stay sound, so only the full integrity
// check can tell (the index is built without that row and then declared whole again).
inline void QuitarEntradaDeIndice(const QString& ruta, int asiento) {
    auto db = BaseDatos::Abrir(ruta, kClavePrueba);
    const QString indice = QStringLiteral("AsiReng_Cuenta");
    const QString sql =
        db->Valor("SELECT sql FROM sqlite_master WHERE name = ?", {indice}).toString();
    ASSERT_FALSE(sql.isEmpty());
    db->Ejecutar(QStringLiteral("DROP INDEX %1").arg(indice));
    db->Ejecutar(sql + QStringLiteral(" WHERE Asiento <> %1").arg(asiento));
    db->Ejecutar("PRAGMA writable_schema = ON");
    db->Ejecutar("UPDATE sqlite_master SET sql = ? WHERE name = ?", {sql, indice});
    db->Ejecutar("PRAGMA writable_schema = OFF");
}
