#pragma once
// The runs of a table of windows while another workstation holds the year (a process of its own
// with BEGIN EXCLUSIVE on the file: puesto_retiene.h), each window opened by its registered name
// on a small generated year (corridas_informe.h) and its run started as a user starts it (a click
// on its run button through the event loop, or its keys). The other workstation takes the year
// once the window is open, before the run, and every run opens its year connection anew
// (SoltarConexionesCorridas):
//  - let go at the retry rule's first quiet wait, the run waits for it and ends exactly as a run
//    without it: the same messages, reports and rows;
//  - held past the rule's limit, the run asks "Se ha producido el error 5. El archivo <year> está
//    bloqueado por otro puesto: database is locked ¿Desea reintentar?", which is answered
//    Cancelar: the run ends with nothing else said and no report, the window idle again (its run
//    button enabled, its cancel button hidden), and once the year is let go the next run ends as
//    a run without the other workstation.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "corridas_informe.h"
#include "puesto_retiene.h"
#include "reloj_otro_puesto.h"

class BaseDatos;
class QWidget;

// Another workstation that holds `archivo` in one case of a test: it lets the file go at the
// retry rule's first quiet wait (`suelta`, RelojConOtroPuesto), or holds it past the rule's limit
// (RelojSalto) and the rule's question is answered Cancelar. The case's clock is the rule's from
// Empezar until Terminar (or the case's end), which puts `normal` back.
class CasoOtroPuesto {
  public:
    CasoOtroPuesto(const QString& archivo, bool suelta, MensajesGuion& mensajes, Reloj& normal);
    ~CasoOtroPuesto();
    CasoOtroPuesto(const CasoOtroPuesto&) = delete;
    CasoOtroPuesto& operator=(const CasoOtroPuesto&) = delete;

    void Empezar();
    void Terminar();
    // How many quiet waits the rule made meanwhile.
    int Esperas() const { return suelta_ ? relojOtro_.esperas : relojSalto_.esperas; }
    bool Suelta() const { return suelta_; }

    PuestoQueRetiene otro;

  private:
    bool suelta_;
    MensajesGuion& mensajes_;
    Reloj& normal_;
    RelojConOtroPuesto relojOtro_;
    RelojSalto relojSalto_;
};

// One window of the table.
struct VentanaConOtroPuesto {
    const char* caso;
    const char* ventana;                     // its registered form name
    std::function<void(QWidget*)> preparar;  // its fields before the run
    // How the user starts the run; a click on "cmdBotones_0" when empty.
    std::function<void(QWidget*)> correr;
    // What the run leaves besides its messages and reports (the rows of temporal.Informe when
    // empty).
    std::function<QStringList(QWidget*)> filas;
};

class CorridasConOtroPuesto : public PruebaCorridasInforme {
  protected:
    void TearDown() override;

    // A small year (a few hundred entries), with current accounts when `cuentasCorrientes`.
    static OpcionesGenerador AnioChico(bool cuentasCorrientes);
    // The year of the table, generated with `o` and then `completar` (PruebaCorridasInforme::
    // Preparar), with the program's report templates.
    void PrepararAnio(const QString& clave, const OpcionesGenerador& o,
                      const std::function<void(BaseDatos&)>& completar = {});

    // Every window of `ventanas`, as said above.
    void ComprobarConOtroPuesto(const std::vector<VentanaConOtroPuesto>& ventanas);
};
