#pragma once
// The frame of the pickers that list entries or vouchers and find one by keys: the list, a text
// search by entry number or description, and a voucher search by type, letter, point of sale
// and number. Both searches compare in memory with the rows read, so nothing typed becomes
// part of a query. Each picker gives its columns and captions, reads its rows, hands their keys
// to the frame and decides what Enter on the list answers.
//
// Keys: Esc closes with no answer. On the list, Enter chooses and Home/End go to the first and
// last row. Enter on the options or on "Buscar" searches the text; in the text it moves on; in
// the type it checks the type exists ("Tipo de comprobante inexistente") and moves on; in the
// letter, point of sale and number it moves on to the next; on the second "Buscar" it searches
// the voucher.
//
// Controls: grdGrilla, txtBuscar, optBuscar_0, optBuscar_1, cmdBuscar, Check1 (when the picker
// has one), Frame1 with txtTComp, txtLComp, txtBComp, txtNComp and cmdBuscar2.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// What the searches look at in a row. A Null type or letter matches nothing, nor does a Null
// point of sale or number.
struct ClaveBusqueda {
    long long asiento = 0;
    QString detalle;
    QVariant tComp;
    QVariant lComp;
    QVariant bComp;
    QVariant nComp;
};

class VentanaBuscarComprobantes : public QDialog {
    Q_OBJECT
  public:
    // "Buscar": the next row after the current one that meets the text criterion, else the
    // nearest one before it, else the current row itself; true when one was found (it becomes
    // current, the list takes the focus); otherwise the picker's message and the current row
    // stays.
    bool BuscarTexto();
    // The second "Buscar": the same walk with the voucher criterion (the type only while
    // Check1, where there is one, is ticked); "Búsqueda no encontrada" when none.
    bool BuscarComprobante();
    // Enter on the list.
    virtual void Elegir() = 0;
    // Esc: no answer, and close.
    void Salir();

    int FilaActual() const;
    int CantidadFilas() const { return static_cast<int>(claves_.size()); }

    QTableWidget* grdGrilla = nullptr;
    QLineEdit* txtBuscar = nullptr;
    QRadioButton* optBuscar[2] = {};
    QPushButton* cmdBuscar = nullptr;
    QCheckBox* Check1 = nullptr;
    // The voucher's type, letter, point of sale and number.
    QLineEdit *txtTComp = nullptr, *txtLComp = nullptr, *txtBComp = nullptr, *txtNComp = nullptr;
    QPushButton* cmdBuscar2 = nullptr;

  protected:
    // A caption put before a field of the voucher frame; `companera` makes it the field's label.
    struct Etiqueta {
        Etiqueta(const QString& t, bool c = false) : texto(t), companera(c) {}
        QString texto;
        bool companera;
    };
    struct Forma {
        QString nombre;  // the form's name
        QString titulo;
        Qt::WindowFlags banderas;
        QString nombreLista;  // the list's accessible name
        QStringList columnas;
        std::vector<int> anchos;  // twips, from the first column; the others keep theirs
        int anchoMinimo = 0;      // of the list, twips
        int altoMinimo = 0;
        bool estirarUltima = false;  // the last column takes what is left
        bool listaPlana = false;     // the list starts with a plain frame
        int columnaActual = 0;       // the column made current with a row
        int largoBuscar = 40;
        QString opciones[2];
        QString msgTextoNoEncontrado;
        QString casillaTipo = {};  // Check1's caption; empty: no Check1
        QString marco;             // the voucher frame's caption
        // Before txtTComp, txtLComp, txtBComp and txtNComp.
        std::optional<Etiqueta> etiquetas[4];
    };
    VentanaBuscarComprobantes(QWidget* padre, const Forma& forma);

    // The rows' keys, in the list's order.
    void FijarClaves(std::vector<ClaveBusqueda> claves) { claves_ = std::move(claves); }
    const ClaveBusqueda& Clave(int i) const { return claves_.at(static_cast<size_t>(i)); }
    // After the rows are in the list: the first one current, the focus on the list, the size
    // to the contents (and fixed, with `fijo`) and the window centred.
    void Presentar(bool fijo);

    // Marks the window answered and closes it.
    void Terminar(bool aceptar);
    // Drops the answer (Esc, or closing the window without one).
    virtual void Descartar() = 0;
    // Whether a voucher type typed exists.
    virtual bool TipoExiste(const QString& tipo) const = 0;
    // A field left (not for another window or a pop-up); the picker may normalise it.
    virtual void SalirCampo(QWidget*) {}
    // Enter on a control the frame does not handle; true when the picker took it.
    virtual bool EnterEnOtro(QWidget*) { return false; }

    // The keys of the description above, from `origen`; true when taken.
    bool Tecla(QWidget* origen, int tecla);
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    bool Buscar(const std::function<bool(const ClaveBusqueda&)>& cumple);
    void EnterTipo();

    std::vector<ClaveBusqueda> claves_;
    int columnaActual_ = 0;
    QString msgTextoNoEncontrado_;
    bool terminado_ = false;
};
