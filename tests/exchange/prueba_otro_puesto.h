#pragma once
// Another workstation holds a year file (a process of its own with BEGIN EXCLUSIVE on it, as its
// compaction, its restore or a large save does) while a window of the exchange runs: the run of
// one window, as the user starts it, and what the window says and leaves, tried with the other
// workstation letting go at the retry rule's first quiet wait and holding past the rule's limit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "entorno.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "puesto_retiene.h"
#include "reintento.h"
#include "reloj_otro_puesto.h"

// The retry prompt of a year file another workstation holds, as the rule words it.
inline QString PreguntaArchivoRetenido(const QString& ruta) {
    return QStringLiteral(
               "Se ha producido el error 5. El archivo %1 está bloqueado por otro puesto: database "
               "is locked ¿Desea reintentar?")
        .arg(ruta);
}

// What the rule says of a write past a run's point of no return, asked to stop, that the held
// file kept out past the limit.
inline QString NoGrabado(const QString& descripcion) {
    return QStringLiteral("No se pudo grabar: %1\n\nLo que se estaba grabando no se grabó.")
        .arg(descripcion);
}
inline QString NoGrabadoArchivoRetenido(const QString& ruta) {
    return NoGrabado(
        QStringLiteral("El archivo %1 está bloqueado por otro puesto: database is locked")
            .arg(ruta));
}

// Whether a window says that its run's write cannot be interrupted.
inline bool DiceGrabando() {
    const QString grabando = QStringLiteral("Grabando: este paso no puede interrumpirse");
    for (QWidget* w : QApplication::allWidgets()) {
        auto* l = qobject_cast<QLabel*>(w);
        if (l && l->isVisible() && l->text() == grabando) return true;
        if (w->accessibleDescription() == grabando) return true;
    }
    return false;
}

// The clock of a write past its point of no return that meets the held year: at the retry
// rule's first quiet wait `alDormir` runs (the stop is asked there), then the other workstation
// lets go (`suelta`, which alDormir does) or the wait counts as more than the whole limit.
class RelojDeLaEscritura : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds ms) override {
        ++esperas;
        if (alDormir) std::exchange(alDormir, nullptr)();
        if (suelta)
            RelojFalso::Dormir(ms);
        else
            t += std::chrono::seconds(6);
    }
    std::function<void()> alDormir;
    bool suelta = true;
    int esperas = 0;
};

// One run of a window: how the user starts it and what it leaves.
struct CorridaDeVentana {
    QString anio;                     // the year file it works on: the other workstation's
    std::function<void()> responder;  // the answers to what it asks before it meets the year
    std::function<void()> iniciar;    // the click or the keys that start it
    QStringList antes;                // what it asks before it meets the year
    QStringList hecha;                // what it says once it has done its work
    // The wait's question (the held file's by default) and, for a run that reports the year as
    // held when the user gives up (the restore), what it says then.
    QString pregunta;
    QStringList trasCancelar;
    std::function<void()> comprobarHecha;    // its work, read back
    std::function<void()> comprobarIntacta;  // nothing of it done
    // The window idle again (after the question answered Cancel, or after a run that did its
    // work).
    std::function<void(bool trasPregunta)> comprobarOciosa;
};

// The other workstation of a test: it takes the year when told and lets it go at the retry
// rule's first quiet wait, or holds it past the rule's limit.
class OtroPuestoDePrueba {
  public:
    explicit OtroPuestoDePrueba(RelojFalso& relojPrueba) : relojPrueba_(relojPrueba) {}
    ~OtroPuestoDePrueba() { Terminar(); }

    void Retener(const QString& ruta, bool suelta) {
        otro_ = std::make_unique<PuestoQueRetiene>(ruta);
        ASSERT_TRUE(otro_->Retiene());
        if (suelta) {
            relojSuelta_.alDormir = [this] { otro_->Soltar(); };
            InstalarReloj(&relojSuelta_);
        } else {
            InstalarReloj(&relojSalto_);
        }
    }
    // The test's own clock again, and the year let go.
    void Terminar() {
        InstalarReloj(&relojPrueba_);
        otro_.reset();
    }
    int Esperas() const { return relojSuelta_.esperas + relojSalto_.esperas; }

  private:
    RelojFalso& relojPrueba_;
    std::unique_ptr<PuestoQueRetiene> otro_;
    RelojConOtroPuesto relojSuelta_;
    RelojSalto relojSalto_;
};

// The run of `c` while another workstation holds its year: (suelta) it waits and completes
// exactly as without the other workstation; (otherwise) the question is answered Cancel, the
// run ends with nothing else said and the window idle, and the same run afterwards, alone, does
// its work.
inline void ProbarConOtroPuesto(const CorridaDeVentana& c, bool suelta, MensajesGuion& mensajes,
                                OtroPuestoDePrueba& otro) {
    SoltarConexionesCorridas();
    otro.Retener(c.anio, suelta);
    mensajes.mostrados.clear();
    c.responder();
    if (!suelta) mensajes.Responder(Respuesta::Cancelar);
    c.iniciar();
    const int esperas = otro.Esperas();
    otro.Terminar();
    EXPECT_GE(esperas, 1) << "la corrida no encontró el ejercicio retenido";
    EXPECT_TRUE(mensajes.reintentosSinGuion.isEmpty());
    if (suelta) {
        EXPECT_EQ(mensajes.Textos(), c.antes + c.hecha);
        c.comprobarHecha();
        c.comprobarOciosa(false);
        return;
    }
    const QString pregunta = c.pregunta.isEmpty() ? PreguntaArchivoRetenido(c.anio) : c.pregunta;
    EXPECT_EQ(mensajes.Textos(), c.antes + QStringList{pregunta} + c.trasCancelar);
    if (mensajes.mostrados.size() > static_cast<size_t>(c.antes.size())) {
        EXPECT_EQ(mensajes.mostrados[static_cast<size_t>(c.antes.size())].botones,
                  Botones::ReintentarCancelar);
    }
    c.comprobarIntacta();
    c.comprobarOciosa(true);
    // Alone, the same run does its work.
    SoltarConexionesCorridas();
    mensajes.mostrados.clear();
    c.responder();
    c.iniciar();
    EXPECT_EQ(mensajes.Textos(), c.antes + c.hecha);
    c.comprobarHecha();
}
