/*
 * Checks the fiscal year's database, gDbEjercicio, and tells the user what is wrong with its
 * entries, its year dates and its automatic voucher types. ControlesPreliminares only warns and
 * returns true whatever it finds, while the two Verificar functions return false when their data
 * is not in order. Database reads run under a retry rule and leave their findings in local
 * variables; messages come afterwards, once the wait cursor is restored. RegistrarEsquemaControles
 * registers the indexes that the entry queries lean on.
 */
#include "controles.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <array>
#include <optional>

#include "basedatos.h"
#include "cursorespera.h"
#include "esquema.h"
#include "estado.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"

namespace {

const QString kControlandoAsientos = QStringLiteral("Controlando Asientos...");
const QString kVerificarDefinicion = QStringLiteral("Verificar la 'Definición de Comprobantes'. ");

// A difference below half a cent (in ten-thousandths) shows as 0,00 and counts as balanced.
constexpr long long kMediaCentesima = 50;

void AvisoAsientos(const QString& texto) {
    MsgBox(Mensaje{texto, Icono::Exclamacion, Botones::Aceptar, Respuesta::Ninguna,
                   kTituloControlAsientos});
}

// Finds the status label by object names, so renaming the window or the label makes this return
// null with no error.
QLabel* PanelPrincipal() {
    // Widgets exist only under a QApplication; a program with a plain QCoreApplication, or none,
    // has no panel.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmAAAPrincipal"))
            return w->findChild<QLabel*>(QStringLiteral("Estado"));
    return nullptr;
}

// Generated entries without their voucher: the first one, in ascending number.
std::optional<long long> AsientoGeneradoSinComprobante(BaseDatos& db) {
    if (!db.ExisteTabla(QStringLiteral("AsiCabeza")) ||
        !db.ExisteColumna(QStringLiteral("AsiCabeza"), QStringLiteral("Origen")))
        return std::nullopt;
    // The voucher tables belong to later subsystems; one that does not exist holds no voucher.
    QStringList comprobantes;
    // Null entry numbers are filtered out because one Null inside NOT IN makes the condition
    // unknown for the unmatched rows, and no entry would be reported.
    for (const char* t : {"FonCabeza", "FonMovCon"}) {
        const QString tabla = QString::fromLatin1(t);
        if (db.ExisteTabla(tabla) && db.ExisteColumna(tabla, QStringLiteral("Asiento")))
            comprobantes
                << QStringLiteral("SELECT Asiento FROM %1 WHERE Asiento IS NOT NULL").arg(tabla);
    }
    QString sql = QStringLiteral("SELECT Asiento FROM AsiCabeza WHERE Origen = 2");
    // With no voucher table the filter is left out and the lowest entry with Origen 2 is reported.
    // Otherwise, with entries 4, 7 and 9 and vouchers for 4 and 9, the result is 7.
    if (!comprobantes.isEmpty())
        sql += QStringLiteral(" AND Asiento NOT IN (%1)")
                   .arg(comprobantes.join(QStringLiteral(" UNION ALL ")));
    sql += QStringLiteral(" ORDER BY Asiento LIMIT 1");
    const QVariant v = db.Valor(sql);
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

struct ProblemaCuerpo {
    long long asiento = 0;
    QString texto;
};

// The first header, in ascending number, without lines, with unreadable totals or unbalanced.
// Headers without lines come from an anti-join on the lines' entry index; the totals from one
// ordered pass over that index, and only the groups in trouble look for their header.
std::optional<ProblemaCuerpo> AsientoConProblema(BaseDatos& db) {
    if (!db.ExisteTabla(QStringLiteral("AsiCabeza"))) return std::nullopt;
    QString sql;
    // Tipo 1 is a header without lines, 2 a total that is Null because no line has an amount, 3 an
    // unbalanced entry. Debe 1000000 against Haber 1000049 differs by 49 and passes; 1000050
    // reaches the limit of 50 and is reported. Lines without a header are passed over. With no
    // AsiReng table no header has lines, so the lowest one is taken as Tipo 1.
    if (db.ExisteTabla(QStringLiteral("AsiReng")))
        sql = QStringLiteral(
                  "SELECT Asiento, Tipo FROM ("
                  " SELECT c.Asiento, 1 AS Tipo FROM AsiCabeza c WHERE NOT EXISTS"
                  "  (SELECT 1 FROM AsiReng r WHERE r.Asiento = c.Asiento)"
                  " UNION ALL"
                  " SELECT r.Asiento, CASE WHEN SUM(r.Debe) IS NULL OR SUM(r.Haber) IS NULL THEN 2"
                  "  ELSE 3 END FROM AsiReng r GROUP BY r.Asiento"
                  "  HAVING (SUM(r.Debe) IS NULL OR SUM(r.Haber) IS NULL OR"
                  "   ABS(SUM(r.Haber) - SUM(r.Debe)) >= %1)"
                  "  AND EXISTS (SELECT 1 FROM AsiCabeza c WHERE c.Asiento = r.Asiento)"
                  ") ORDER BY Asiento LIMIT 1")
                  .arg(kMediaCentesima);
    else
        sql = QStringLiteral("SELECT Asiento, 1 FROM AsiCabeza ORDER BY Asiento LIMIT 1");
    auto c = db.Preparar(sql);
    if (!c.Siguiente()) return std::nullopt;
    const QString numero = QString::number(c.Entero(0));
    switch (c.Entero(1)) {
        case 1:
            return ProblemaCuerpo{
                c.Entero(0),
                QStringLiteral("El Nº de Asiento ") + numero +
                    QStringLiteral(" solo tiene la cabecera, no existe el cuerpo del asiento")};
        case 2:
            return ProblemaCuerpo{c.Entero(0),
                                  QStringLiteral("No se pudo leer el asiento ") + numero};
        default:
            return ProblemaCuerpo{c.Entero(0), QStringLiteral("El asiento ") + numero +
                                                   QStringLiteral(" no balancea.")};
    }
}

}  // namespace

bool ControlesPreliminares(QLabel* panelEstado) {
    if (!gDbEjercicio) return true;
    BaseDatos& db = *gDbEjercicio;
    // The message boxes below run an event loop in which the label may be destroyed; QPointer then
    // turns null instead of dangling.
    QPointer<QLabel> panel = panelEstado ? panelEstado : PanelPrincipal();
    const QString textoAnterior = panel ? panel->text() : QString();
    CursorEspera cursor;

    // Generated entries: each must still have its current-account or cash voucher.
    MostrarEstado(panel.data(), kControlandoAsientos);
    ProgresoMostrar(0, 2);
    std::optional<long long> generado;
    // The result is not looked at: a read cancelled at the prompt leaves generado empty, gives no
    // warning here and lets the second check run.
    ReglaReintento().Ejecutar([&] { generado = AsientoGeneradoSinComprobante(db); });
    if (generado) {
        // The box waits for the user, so the wait cursor and the progress display go first.
        cursor.Restaurar();
        ProgresoOcultar();
        AvisoAsientos(QStringLiteral("El Nº de Asiento ") + QString::number(*generado) +
                      QStringLiteral(" no tiene relacionado su comprobante del modulo financiero"));
    }

    // Bodies and balance of every entry.
    cursor.Poner();
    MostrarEstado(panel.data(), kControlandoAsientos);
    ProgresoMostrar(1, 2);
    std::optional<ProblemaCuerpo> problema;
    ReglaReintento().Ejecutar([&] { problema = AsientoConProblema(db); });
    if (problema) {
        cursor.Restaurar();
        ProgresoOcultar();
        AvisoAsientos(problema->texto);
    }

    ProgresoOcultar();
    if (panel) MostrarEstado(panel.data(), textoAnterior);
    cursor.Restaurar();
    return true;
}

bool VerificarFechasEjercicio() {
    CursorEspera cursor;
    bool definidas = false;
    // Without a database leido is false and nothing is read. Leaving the lambda early for a
    // missing table or column still counts as read, with definidas false, and so leads to the
    // message.
    const bool leido = gDbEjercicio && ReglaReintento().Ejecutar([&] {
        BaseDatos& db = *gDbEjercicio;
        const QString t = QStringLiteral("Parametros");
        if (!db.ExisteTabla(t) || !db.ExisteColumna(t, QStringLiteral("EjerFecha1")) ||
            !db.ExisteColumna(t, QStringLiteral("EjerFecha2")))
            return;
        auto c = db.Preparar(
            QStringLiteral("SELECT EjerFecha1, EjerFecha2 FROM Parametros ORDER BY rowid LIMIT 1"));
        definidas = c.Siguiente() && c.Fecha(0).isValid() && c.Fecha(1).isValid();
    });
    cursor.Restaurar();
    if (definidas) return true;
    // A read cancelled at the retry prompt has been answered there already.
    if (leido || !gDbEjercicio)
        MsgExclamacion(
            QStringLiteral("Debe verificar las fechas de ejercicio en los parámetros del sistema"));
    return false;
}

// Reports only the first problem met: no definition row, then each code in kCampos order as
// undefined or unknown, and last the repeated codes.
bool VerificarComprobantesAutomaticos() {
    CursorEspera cursor;
    if (!gDbEjercicio) return false;
    BaseDatos& db = *gDbEjercicio;

    bool hayFila = false;
    std::array<QString, 5> codigos;
    std::array<bool, 5> existe{};
    static const std::array<const char*, 5> kCampos{"Cobro", "PAGO", "Trans", "CobroCo", "PagoCo"};
    const bool leido = ReglaReintento().Ejecutar([&] {
        // The retry rule may run this block again, so each attempt clears what an earlier one
        // left.
        hayFila = false;
        if (!db.ExisteTabla(QStringLiteral("DefComp"))) return;
        // All columns are asked for because naming one that an older table lacks would fail the
        // whole query; the loop below looks them up by name instead.
        auto c = db.Preparar(QStringLiteral("SELECT * FROM DefComp ORDER BY rowid LIMIT 1"));
        if (!c.Siguiente()) return;
        hayFila = true;
        // Codes as stored (a Null or a missing column reads as an undefined code); a code of
        // blanks is not undefined and is looked up as it is.
        for (size_t i = 0; i < kCampos.size(); ++i) {
            codigos[i].clear();
            for (int k = 0; k < c.Columnas(); ++k)
                if (c.NombreColumna(k).compare(QString::fromLatin1(kCampos[i]),
                                               Qt::CaseInsensitive) == 0)
                    codigos[i] = c.Texto(k);
        }
        const bool hayTipos = db.ExisteTabla(QStringLiteral("TipoComp"));
        // Blanks are trimmed from the TipoComp side only and case is ignored: a stored "fc "
        // answers to the code "FC", but the code "FC " finds nothing.
        for (size_t i = 0; i < codigos.size(); ++i)
            existe[i] = hayTipos && !codigos[i].isEmpty() &&
                        db.Valor(QStringLiteral("SELECT 1 FROM TipoComp WHERE TRIM(Codigo) = ? "
                                                "COLLATE NOCASE LIMIT 1"),
                                 {codigos[i]})
                            .isValid();
    });
    cursor.Restaurar();
    // The user has already answered the retry prompt, so no second message follows.
    if (!leido) return false;
    if (!hayFila) {
        MsgExclamacion(
            QStringLiteral("Debe ir a 'Herramientas\\Definición de Comprobantes Automaticos'"));
        return false;
    }
    for (size_t i = 0; i < codigos.size(); ++i) {
        if (codigos[i].isEmpty()) {
            MsgExclamacion(
                kVerificarDefinicion +
                QStringLiteral(
                    "Uno o más campo de esa opción no tiene definido un tipo de comprobante"));
            return false;
        }
        if (!existe[i]) {
            MsgExclamacion(kVerificarDefinicion + QStringLiteral("El tipo de comprobante ") +
                           codigos[i] + QStringLiteral(" no existe"));
            return false;
        }
    }
    // Compares each pair once, ten for five codes. Empty codes were refused above, so two
    // undefined ones are not reported as repeated.
    for (size_t i = 0; i < codigos.size(); ++i)
        for (size_t j = i + 1; j < codigos.size(); ++j)
            if (codigos[i] == codigos[j]) {  // exact comparison of the stored texts
                MsgExclamacion(kVerificarDefinicion +
                               QStringLiteral("Al menos dos campo de esa opción tienen definido el "
                                              "mismo tipo de comprobante"));
                return false;
            }
    return true;
}

// The first index serves the Origen filter. The second begins with Asiento, which gives the search
// for lines and the grouping their order, and carries Debe and Haber so that the totals can come
// from the index alone; dropping either column would send that pass back to the table rows.
void RegistrarEsquemaControles() {
    RegistrarModuloEsquema(
        QStringLiteral("controles"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS AsiCabeza_Origen ON AsiCabeza (Origen);\n"
            "CREATE INDEX IF NOT EXISTS AsiReng_Totales ON AsiReng (Asiento, Debe, Haber);\n"));
}
