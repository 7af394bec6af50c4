#pragma once
// What the two VAT set-up windows share ("Cuentas I.V.A. Ventas", "Cuentas I.V.A. Compras"):
// one account field per slot of the set-up row with the account's name beside it and a rate
// field, grouped in frames, over the confirm / edit / exit buttons.
//
// Controls (objectName): the account fields by slot ("medDebFiscal_0" … see RanurasIva), their
// name labels ("lbl" + the field's name without "med"), the rate fields "txtTasa_<i>".
//
// Keys: Enter in an account field checks it in the chart (a blank field clears its name; an
// unknown one shows "Cuenta inexistente" and keeps the focus) and moves to the slot's rate
// field; F1 (or Ctrl alone) opens the account lookup; Esc in an account field closes the window
// without saving, Esc elsewhere shows the stored set-up again. Rate fields take digits and one
// decimal comma ("." typed is ","), Enter puts "  0,00" into a blank field and moves on, and
// leaving one shows its value with two decimals.

#include <QString>
#include <map>
#include <set>
#include <vector>

#include "datos_iva.h"
#include "ventanaagrega.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;

inline const QString kTextoCuentaInexistenteIva = QStringLiteral("Cuenta inexistente");
// A rate field that holds no number.
inline const QString kTasaCero = QStringLiteral("  0,00");

class VentanaCuentasIva : public VentanaAgrega {
    Q_OBJECT
  public:
    LibroIva Libro() const { return libro_; }

    // Account fields and their name labels, by slot (RanurasIva order).
    std::vector<QLineEdit*> cuentas;
    std::vector<QLabel*> nombres;
    // Rate fields by their index txtTasa(i).
    std::map<int, QLineEdit*> txtTasa;
    std::vector<QGroupBox*> grupos;

    // The account field of a column of the row ("DebFiscal1"); nullptr when there is none.
    QLineEdit* CampoCuenta(const QString& campo) const;
    // The rate field of a slot.
    QLineEdit* TasaDeRanura(int ranura) const;

    // Shows the stored row: accounts, names (with "Cuenta inexistente" for a stored account
    // not in the chart), the rates found in TasasIva; focus to the first account field. A
    // missing row leaves the fields as they are.
    void MostrarCuentas();
    // The account rule of one slot (Enter): true when the field is blank or in the chart;
    // with `mover` the focus then goes to the slot's rate field, or back to the field when
    // the account is unknown.
    bool AceptarCuenta(int ranura, bool mover = true);
    // cmdConfirma: writes the row and its rates in one transaction and closes the window;
    // stays open when the user cancels at the retry prompt.
    void Confirmar();
    // A rate as shown: "###,##0.00", or "  0,00" for a text that is not a number.
    static QString FormatoTasa(const QString& texto);

  protected:
    VentanaCuentasIva(LibroIva libro, const QString& titulo, QWidget* padre);
    // Layout of a frame, for the controls a window adds (row 0.. holds the slots).
    QGridLayout* LayoutGrupo(int grupo) const;
    // Once every control exists: tab order, field looks and the window's key filter. `extra`
    // is placed in the tab order right after the rate field of slot `despuesDe`.
    void Preparar(QWidget* extra = nullptr, int despuesDe = -1);

    // Purchases: the perception drop-down shown from, and written into, the row.
    virtual void MostrarSumaResta(const QVariant& valor) { Q_UNUSED(valor); }
    virtual QString SumaResta() const { return {}; }

    // Set by a window before Preparar: slots where the Up arrow does not move the focus (only
    // the account rule does), where only F1 opens the lookup, and that keep the normal look
    // when focused.
    std::set<int> soloReglaMueve;
    std::set<int> soloF1;
    std::set<int> sinAspectoFoco;

    bool Tecla(QWidget* origen, int tecla) override;
    void PrimeraActivacion() override;
    void FocoSale(QWidget* control) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    int RanuraDeCuenta(const QObject* w) const;
    bool EsTasa(const QObject* w) const;

    LibroIva libro_;
    std::vector<QGridLayout*> layouts_;
};
