/*
 * Keeps the pick list of company years in a work table and runs a caller's step over the years
 * marked there. Rows from the routes database are copied into the table, the grid shows them with
 * their marks, and the marked ones are read back as a list with the path of each file. The run
 * opens those files one at a time and hands each to the caller's step. The table must exist and be
 * filled before the grid loads it. The marked list is read before the worker starts, so a mark
 * changed later does not alter a run under way.
 */
#include "ejercicios_consolidar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "basedatos.h"
#include "formato.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutas.h"
#include "validacion.h"

PalabrasContador PalabrasEjercicios() {
    return {QStringLiteral(" ejercicio seleccionado"), QStringLiteral(" ejercicios seleccionados")};
}

void CrearTablasEjerciciosAConsolidar(BaseDatos& db) {
    Transaccion t(db, TipoTransaccion::Trabajo);
    CrearTablaTrabajo(db, kTablaEjerciciosConsolidar,
                      QStringLiteral("Marca TEXT, NroEjercicio INTEGER, Empresa TEXT, "
                                     "NombreEjercicio TEXT"));
    t.Confirmar();
}

void CargarEjerciciosAConsolidar(BaseDatos& db, BaseDatos& rutas) {
    struct Ruta {
        QVariant numero;
        QString empresa, ejercicio;
    };
    // The routes rows are read in full before the work transaction opens, so that transaction
    // covers nothing but the rewriting of the table.
    std::vector<Ruta> filas;
    Consulta q = rutas.Preparar(QStringLiteral(
        "SELECT EJERCICIO, SOCIEDAD, NOMBRE FROM RUTAS ORDER BY SOCIEDAD COLLATE ES, "
        "NOMBRE COLLATE ES, EJERCICIO"));
    while (q.Siguiente()) filas.push_back({q.Valor(0), q.Texto(1), q.Texto(2)});
    Transaccion t(db, TipoTransaccion::Trabajo);
    // Emptying the table in the same transaction as the inserts lets a repeat under the retry rule
    // start from nothing, so no year is listed twice.
    db.Ejecutar(QStringLiteral("DELETE FROM temporal.Sumas_EjerTmp"));
    for (const Ruta& r : filas)
        db.Ejecutar(QStringLiteral("INSERT INTO temporal.Sumas_EjerTmp (Marca, NroEjercicio, "
                                   "Empresa, NombreEjercicio) VALUES ('', ?, ?, ?)"),
                    {r.numero, r.empresa, r.ejercicio});
    t.Confirmar();
}

std::vector<EjercicioElegido> EjerciciosElegidos(BaseDatos& db) {
    std::vector<EjercicioElegido> r;
    // The rows went in sorted by company and year name, so rowid order gives that order back. The
    // mark test ignores case and outer blanks: " x " counts as picked.
    Consulta q = db.Preparar(
        QStringLiteral("SELECT NroEjercicio, Empresa, NombreEjercicio FROM temporal.Sumas_EjerTmp "
                       "WHERE upper(trim(Marca)) = 'X' ORDER BY rowid"));
    while (q.Siguiente()) {
        const int numero = static_cast<int>(q.Entero(0));
        // A year with no path stays in the list, so that opening it later reports it by name
        // instead of dropping it without a word.
        r.push_back({numero, q.Texto(1), q.Texto(2), RutaEjercicio(numero, true)});
    }
    return r;
}

GrillaMarcas* CrearGrillaEjercicios(std::shared_ptr<BaseDatos> db, QWidget* padre) {
    auto* g =
        new GrillaMarcas(std::move(db), kTablaEjerciciosConsolidar,
                         {{QStringLiteral("Empresa"), QStringLiteral("Empresa"), 3600},
                          {QStringLiteral("NombreEjercicio"), QStringLiteral("Ejercicio"), 2400}},
                         padre, PalabrasEjercicios());
    g->setObjectName(QStringLiteral("grdEjer"));
    // The list has no "Anular Selección": a mark is taken back with Space on its row.
    g->cmdAnularSel->hide();
    return g;
}

std::shared_ptr<BaseDatos> AbrirEjercicioElegido(const EjercicioElegido& e, bool* cancelado) {
    if (cancelado) *cancelado = false;
    std::shared_ptr<BaseDatos> base;
    QString motivo;
    ReglaReintento regla;
    // A refusal returns normally and leaves its reason in `motivo`; only an error worth waiting
    // for is thrown, which is what makes the retry rule act.
    const bool hecho = regla.Ejecutar([&] {
        base.reset();
        motivo.clear();
        if (e.ruta.isEmpty()) {
            motivo = QStringLiteral("No se encuentra el archivo del ejercicio.");
            return;
        }
        try {
            base = BaseDatos::Abrir(e.ruta, gClaveBase, true);
            // Checked inside the try, so a file that opens but is not a valid company database is
            // released and refused like one that did not open.
            ValidarBaseEmpresa(*base);
        } catch (...) {
            const ErrorOperacion err = ErrorActual();
            base.reset();
            // A file held by another workstation is waited for; anything else is refused.
            if (err.transitorio && !err.danada) throw err;
            // Damage outweighs a transient error: one flagged as both gets here and is refused
            // rather than waited for.
            motivo = err.danada ? MensajeBaseDanada(err) : err.descripcion;
        }
    });
    if (!hecho) {
        if (cancelado) *cancelado = true;
        return nullptr;
    }
    if (!base) {
        QString texto = kMsgNoSePudoAbrirEjercicio + e.Nombre();
        if (!motivo.isEmpty()) texto += QStringLiteral("\n") + motivo;
        MsgExclamacion(texto);
    }
    return base;
}

bool AgregarEjerciciosElegidos(const std::vector<EjercicioElegido>& elegidos,
                               const std::function<bool()>& antes,
                               const std::function<bool(BaseDatos&)>& agregar,
                               QStringList* agregados) {
    for (const EjercicioElegido& e : elegidos) {
        if (antes && !antes()) return false;
        bool cancelado = false;
        std::shared_ptr<BaseDatos> base = AbrirEjercicioElegido(e, &cancelado);
        // A null base has two meanings, so this test comes first: cancelled ends the run,
        // otherwise only this year is skipped. With three years picked and the second damaged, the
        // first and third are added and the answer is true.
        if (cancelado) return false;
        if (!base) continue;
        // A stop interrupts the year's statements too.
        const ConexionInterrumpible interrumpible(DetencionActual(), *base);
        bool completo = false;
        // Two separate answers: whether the call got through, and whether `agregar` wants to go
        // on. The name is noted only after both, so a year cut short is not reported as added.
        if (!ConReintento([&] { completo = agregar(*base); }) || !completo) return false;
        if (agregados) *agregados << e.Nombre();
    }
    return true;
}

void VentanaEjerciciosConsolidar::CrearListaEjercicios(const QString& pista) {
    grdEjer = CrearGrillaEjercicios(DbCompartida(), this);
    FijarPista(grdEjer->grdGrilla, pista);
}

bool VentanaEjerciciosConsolidar::ComprobarCampos(
    const std::vector<QLineEdit*>& campos, const std::function<bool(const QLineEdit*)>& valido,
    const std::function<void()>& aviso) {
    for (QLineEdit* campo : campos) {
        if (!valido(campo)) {
            // The notice comes before the focus change, so the cursor is in the refused field once
            // the message is closed.
            aviso();
            campo->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

bool VentanaEjerciciosConsolidar::TieneFecha(const QLineEdit* campo) {
    return LeerFecha(campo->displayText()).isValid();
}

void VentanaEjerciciosConsolidar::CargarEjercicios() {
    if (Db()) {
        ConReintento([&] { CrearTablasEjerciciosAConsolidar(*Db()); });
        // With no routes database open, the table made above stays empty and the grid shows an
        // empty list.
        if (gDbRutas) ConReintento([&] { CargarEjerciciosAConsolidar(*Db(), *gDbRutas); });
        grdEjer->Cargar();
    }
    MostrarContadorEjercicios();
}

void VentanaEjerciciosConsolidar::MostrarContadorEjercicios() {
    grdEjer->lblContador->setText(grdEjer->TextoContador());
}

bool VentanaEjerciciosConsolidar::AgregarEjercicios(const std::function<bool(BaseDatos&)>& agregar,
                                                    const std::function<bool()>& escribir,
                                                    QStringList& agregados) {
    if (grdEjer->Marcados() == 0) {
        MsgInformacion(kMsgSeleccionarEjercicio);
        grdEjer->grdGrilla->setFocus(Qt::OtherFocusReason);
        return false;
    }
    std::vector<EjercicioElegido> elegidos;
    if (!ConReintento([&] { elegidos = EjerciciosElegidos(*Db()); })) return false;
    const bool hecho = EnHilo<bool>([&] {
        const bool seguir = AgregarEjerciciosElegidos(
            elegidos,
            [this] {
                MostrarEstadoTexto(QStringLiteral("Espere, por favor.."));
                return Sondear();
            },
            agregar, &agregados);
        // If two years are marked and neither opens, the loop still ends with true, but
        // `agregados` is empty and nothing is written. The caller must pass that list empty, since
        // old names would pass this test.
        return seguir && !agregados.isEmpty() && escribir();
    });
    PunteroNormal();
    MostrarEstadoTexto(kTextoComenzarListadoInforme);
    return hecho;
}
