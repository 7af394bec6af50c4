#pragma once
// A report window's run while another workstation holds the year (puesto_retiene.h): the window
// of a row of a table of runs (corridas_informe.h) is opened, then another process takes the
// year with BEGIN EXCLUSIVE, and the run is started as the user starts it, by a click on
// "Aceptar". When the other workstation lets the year go at the retry rule's first quiet wait,
// the run completes exactly as it does alone; when it holds the year past the rule's limit, the
// question is answered Cancel and the run ends with nothing more shown, its window idle again,
// and a run without the other workstation works as before. Each with a connection the run opens
// (the kept ones let go first) and with the one its worker kept from the run before.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <iosfwd>

#include "corridas_informe.h"
#include "puesto_retiene.h"
#include "reloj_otro_puesto.h"

class QWidget;
class VentanaInforme;

// A row's case name (the parameter of a table of rows).
void PrintTo(const CorridaInforme& c, std::ostream* os);

// While it lives, the windows shown (their class names, in order) other than `propia`.
class VentanasMostradas : public QObject {
  public:
    explicit VentanasMostradas(const QWidget* propia = nullptr);
    ~VentanasMostradas() override;
    QStringList clases;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    const QWidget* propia_;
};

// What the user is left with after a run: the messages shown, the windows opened, the work
// tables of the scratch database (each one's name, rows and a digest of them) and the status
// line (or the cancel button's place).
struct SalidaCorrida {
    QStringList mensajes;
    QStringList ventanas;
    QStringList tablas;
    QString estado;
    bool operator==(const SalidaCorrida& o) const {
        return mensajes == o.mensajes && ventanas == o.ventanas && tablas == o.tablas &&
               estado == o.estado;
    }
};
void PrintTo(const SalidaCorrida& s, std::ostream* os);

class BaseDatos;
// Each table of the schema `esquema` of `db` ("main", or "temporal": the work tables): its name,
// its rows and a digest of them.
QStringList TablasDe(BaseDatos& db, const QString& esquema);

class PruebaOtroPuesto : public PruebaCorridasInforme {
  protected:
    void TearDown() override;

    // The run of `v` begun by a click on "Aceptar"; the report viewers it opens are closed.
    SalidaCorrida CorrerConClic(VentanaInforme& v);
    // Whether the window is idle: its buttons enabled, the cancel button hidden, no run and no
    // hourglass.
    static bool Ociosa(const VentanaInforme& v);
    // The whole check of one row (see above); `deshacer` (when given) undoes what a run wrote
    // into the year, after each run that nobody held the year for.
    void ComprobarOtroPuesto(const CorridaInforme& c, const std::function<void()>& deshacer = {});

    RelojConOtroPuesto relojOtro;
    RelojSalto relojSalto;
};
