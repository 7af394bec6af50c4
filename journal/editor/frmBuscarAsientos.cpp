/*
 * Fills a generic voucher-search window with entry headers and hands back the chosen entry number.
 * The constructor reads headers and voucher type codes in one pass, shows the headers in the grid
 * and passes the same rows to the base class as search keys; the connection is not needed
 * afterwards. Grid row and key share one index, which is how Elegir turns the current row into an
 * entry number. The choice is held both in eleccion_ and in the global slot, and BuscarAsiento
 * returns the former.
 */
#include "frmBuscarAsientos.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

#include "basedatos.h"
#include "cursorespera.h"
#include "formato.h"
#include "globales.h"
#include "reintento.h"
#include "rutinas.h"

// The base class receives its whole layout as settings and is built before this body runs, so the
// grid can be filled below. Only the first column has a width; the last one stretches.
frmBuscarAsientos::frmBuscarAsientos(QWidget* padre, std::shared_ptr<BaseDatos> db)
    : VentanaBuscarComprobantes(
          padre,
          {.nombre = QStringLiteral("frmBuscarAsientos"),
           .titulo = kTituloBuscarAsientos,
           .banderas = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint,
           .nombreLista = QStringLiteral("Asientos"),
           .columnas = {QStringLiteral("Asiento Nº"), QStringLiteral("Descripcion del Asiento")},
           .anchos = {1300},
           .anchoMinimo = 6500,
           .altoMinimo = 3000,
           .estirarUltima = true,
           .opciones = {QStringLiteral("Asiento"), QStringLiteral("Descripcion")},
           .msgTextoNoEncontrado = kMsgNoSeEncontroBusqueda,
           .casillaTipo = QStringLiteral("Buscar por tipo de comprobante"),
           .marco = QStringLiteral("Busqueda por Comprobante"),
           .etiquetas = {std::nullopt, Etiqueta{QStringLiteral("Letra")},
                         Etiqueta{QStringLiteral("Boca")}, Etiqueta{QStringLiteral("Nº")}}}) {
    CursorEspera espera;
    gParamIntercambio.clear();

    // Entries and voucher types, read once.
    std::vector<ClaveBusqueda> filas;
    if (!db) db = gDbEjercicio;
    if (db) {
        ConReintento([&] {
            // Both lists are emptied at the start of each attempt, since a retry reads the two
            // queries again from the beginning.
            filas.clear();
            tipos_.clear();
            Consulta q = db->Preparar(
                QStringLiteral("SELECT Asiento, Detalle, TComp, LComp, BComp, NComp FROM "
                               "AsiCabeza ORDER BY Asiento"));
            while (q.Siguiente())
                filas.push_back(
                    {q.Entero(0), q.Texto(1), q.Valor(2), q.Valor(3), q.Valor(4), q.Valor(5)});
            Consulta t =
                db->Preparar(QStringLiteral("SELECT Codigo FROM TipoComp ORDER BY Codigo"));
            while (t.Siguiente()) tipos_ << t.Texto(0);
        });
    }
    grdGrilla->setRowCount(static_cast<int>(filas.size()));
    // Row i must show filas[i], because Clave(row) is later used to find the entry. Sorting or
    // skipping rows here would make the window answer another number.
    for (int i = 0; i < grdGrilla->rowCount(); ++i) {
        const ClaveBusqueda& f = filas[static_cast<size_t>(i)];
        auto* numero = new QTableWidgetItem(QString::number(f.asiento));
        numero->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdGrilla->setItem(i, 0, numero);
        grdGrilla->setItem(i, 1, new QTableWidgetItem(f.detalle));
    }
    // The rows are moved away here, so this has to follow the loop that reads them.
    FijarClaves(std::move(filas));
    Presentar(true);
}

void frmBuscarAsientos::Elegir() {
    const int fila = FilaActual();
    // A negative row means there is no current one; the answer is then empty, but the window still
    // closes.
    eleccion_ = fila >= 0 ? QString::number(Clave(fila).asiento) : QString();
    gParamIntercambio = eleccion_;
    Terminar(true);
}

void frmBuscarAsientos::Descartar() {
    // Both copies are emptied, so neither the slot nor Eleccion() keeps an abandoned choice.
    eleccion_.clear();
    gParamIntercambio.clear();
}

bool frmBuscarAsientos::TipoExiste(const QString& tipo) const {
    CursorEspera espera;
    return std::any_of(tipos_.begin(), tipos_.end(), [&](const QString& c) {
        // Blanks around the stored code and letter case are ignored, so a stored "FA " matches a
        // typed "fa". The typed text itself is not trimmed here.
        return c.trimmed().compare(tipo, Qt::CaseInsensitive) == 0;
    });
}

// Brings the typed voucher to one form: fc becomes FC, point of sale 12 becomes 0012 and number
// 345 becomes 00000345.
void frmBuscarAsientos::SalirCampo(QWidget* campo) {
    if (campo == txtTComp || campo == txtLComp) {
        auto* e = static_cast<QLineEdit*>(campo);
        e->setText(e->text().toUpper());
    } else if (campo == txtBComp) {
        txtBComp->setText(Formato(Val(txtBComp->text()), QStringLiteral("0000")));
    } else if (campo == txtNComp) {
        txtNComp->setText(Formato(Val(txtNComp->text()), QStringLiteral("00000000")));
    }
}

void frmBuscarAsientos::keyPressEvent(QKeyEvent* evento) {
    // The shared key handling goes first. An Enter it does not take is dropped on the next line,
    // so it never reaches the base class handler.
    if (Tecla(this, evento->key())) return;
    if (EsEnter(evento->key())) return;
    VentanaBuscarComprobantes::keyPressEvent(evento);
}

QString BuscarAsiento(QWidget* padre, std::shared_ptr<BaseDatos> db) {
    gParamIntercambio.clear();
    frmBuscarAsientos ventana(padre, std::move(db));
    ventana.exec();
    // The slot is emptied even after a choice; the result comes from the window's own copy, which
    // is copied into the return value before the local window is destroyed.
    gParamIntercambio.clear();
    return ventana.Eleccion();
}
