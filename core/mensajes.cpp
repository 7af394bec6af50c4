/*
 * Puts a message to the user and returns the answer as a Respuesta, from whichever thread asks.
 * The short helpers build on MsgBox, which hands a Mensaje to the one presenter installed and,
 * when called off the windows' thread, crosses to it first. The Qt presenter shows a modal box and
 * gives the focus back afterwards; the scripted one shows nothing, records each message and
 * answers from a prepared list. Both fall back on BotonPorDefecto, so they agree on what an
 * unanswered message means. What a waiting worker holds open travels beside the message in a
 * static string that is put back when the presenter returns or throws.
 */
#include "mensajes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <utility>

#include "basedatos.h"
#include "constantes.h"
#include "hilo_corrida.h"
#include "turno_trabajo.h"

namespace {

// Must mirror DeBoton for the five answers. Anything else, Ninguna included, becomes NoButton.
QMessageBox::StandardButton ABoton(Respuesta r) {
    switch (r) {
        case Respuesta::Aceptar:
            return QMessageBox::Ok;
        case Respuesta::Cancelar:
            return QMessageBox::Cancel;
        case Respuesta::Si:
            return QMessageBox::Yes;
        case Respuesta::No:
            return QMessageBox::No;
        case Respuesta::Reintentar:
            return QMessageBox::Retry;
        default:
            return QMessageBox::NoButton;
    }
}

// Takes an int because QMessageBox::exec returns one. A result outside the five buttons becomes
// Ninguna, so callers must be ready for it.
Respuesta DeBoton(int b) {
    switch (b) {
        case QMessageBox::Ok:
            return Respuesta::Aceptar;
        case QMessageBox::Cancel:
            return Respuesta::Cancelar;
        case QMessageBox::Yes:
            return Respuesta::Si;
        case QMessageBox::No:
            return Respuesta::No;
        case QMessageBox::Retry:
            return Respuesta::Reintentar;
        default:
            return Respuesta::Ninguna;
    }
}

class PresentadorQt : public PresentadorMensajes {
  public:
    Respuesta Presentar(const Mensaje& m) override {
        // Without a QApplication no widget can be created, so the default answer is returned at
        // once: a SiNo message with no default of its own yields Si.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return BotonPorDefecto(m);
        // Both are noted before the box takes the focus. exec runs a nested event loop in which
        // either widget can be destroyed; QPointer then reads as null instead of dangling.
        const QPointer<QWidget> ventana = QApplication::activeWindow();
        const QPointer<QWidget> foco = QApplication::focusWidget();
        QMessageBox box(ventana);
        box.setWindowTitle(m.titulo.isEmpty() ? kTituloPrograma : m.titulo);
        box.setText(m.texto);
        switch (m.icono) {
            case Icono::Critico:
                box.setIcon(QMessageBox::Critical);
                break;
            case Icono::Exclamacion:
                box.setIcon(QMessageBox::Warning);
                break;
            case Icono::Informacion:
                box.setIcon(QMessageBox::Information);
                break;
            case Icono::Pregunta:
                box.setIcon(QMessageBox::Question);
                break;
            default:
                break;
        }
        switch (m.botones) {
            case Botones::Aceptar:
                box.setStandardButtons(QMessageBox::Ok);
                break;
            case Botones::AceptarCancelar:
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                break;
            case Botones::SiNo:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                break;
            case Botones::SiNoCancelar:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                break;
            case Botones::ReintentarCancelar:
                box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
                break;
        }
        // Spanish captions whatever the toolkit's translation.
        const std::pair<QMessageBox::StandardButton, const char*> textos[] = {
            {QMessageBox::Yes, "&Sí"},
            {QMessageBox::No, "&No"},
            {QMessageBox::Ok, "Aceptar"},
            {QMessageBox::Cancel, "Cancelar"},
            {QMessageBox::Retry, "&Reintentar"}};
        // Runs after setStandardButtons, since the buttons exist only from then on. button()
        // returns null for those this box does not have.
        for (const auto& [boton, texto] : textos)
            if (QAbstractButton* b = box.button(boton)) b->setText(QString::fromUtf8(texto));
        // Also needs the buttons in place. With SiNo and porDefecto No, Enter answers No; with no
        // porDefecto it answers Si.
        box.setDefaultButton(ABoton(BotonPorDefecto(m)));
        const Respuesta r = DeBoton(box.exec());
        DevolverFoco(ventana, foco);
        return r;
    }

  private:
    // The window under the box is active again, its control with the focus, before the next
    // key is read: a key typed as the box closes reaches it instead of being lost.
    static void DevolverFoco(const QPointer<QWidget>& ventana, const QPointer<QWidget>& foco) {
        // The window may have been closed or deleted while the box was open; nothing is activated
        // then.
        if (!ventana || !ventana->isVisible()) return;
        QApplication::setActiveWindow(ventana);
        ventana->activateWindow();
        // The control may have been hidden or moved to another window meanwhile, so it gets the
        // focus only if it still belongs to this one.
        if (foco && foco->isVisible() && foco->window() == ventana)
            foco->setFocus(Qt::ActiveWindowFocusReason);
    }
};

// What the thread that asked for the message being shown held open on its connections, when
// that thread is a run's worker (the message shows on the window's thread).
QString& AbiertoEnQuienPregunta() {
    static QString abierto;
    return abierto;
}

std::shared_ptr<PresentadorMensajes>& Presentador() {
    static std::shared_ptr<PresentadorMensajes> p = std::make_shared<PresentadorQt>();
    return p;
}

}  // namespace

// An explicit porDefecto wins and is not compared with the buttons shown. Otherwise the
// affirmative button is taken: Aceptar, Si or Reintentar.
Respuesta BotonPorDefecto(const Mensaje& m) {
    if (m.porDefecto != Respuesta::Ninguna) return m.porDefecto;
    switch (m.botones) {
        case Botones::Aceptar:
        case Botones::AceptarCancelar:
            return Respuesta::Aceptar;
        case Botones::SiNo:
        case Botones::SiNoCancelar:
            return Respuesta::Si;
        case Botones::ReintentarCancelar:
            return Respuesta::Reintentar;
    }
    return Respuesta::Aceptar;
}

Respuesta MsgBox(const Mensaje& m) {
    CerrarLecturasAgrupadas();
    if (!EnHiloVentanas()) {
        // A run's worker: the message shows on the window's thread while the worker waits.
        const QString abierto = AbiertoEnConexiones();
        // Filled by reference from the window's thread, so it can be read only once EnVentana has
        // finished.
        Respuesta r = Respuesta::Ninguna;
        EnVentana([&] {
            const NivelEventos nivel;
            // The old value is kept because messages can nest: another one may be asked while this
            // one waits. Both exits below restore it, so the outer message's text is not lost.
            const QString antes = std::exchange(AbiertoEnQuienPregunta(), abierto);
            try {
                r = Presentador()->Presentar(m);
            } catch (...) {
                AbiertoEnQuienPregunta() = antes;
                throw;
            }
            AbiertoEnQuienPregunta() = antes;
        });
        return r;
    }
    // What the user starts while the message waits runs inside the routine that asked.
    const NivelEventos nivel;
    return Presentador()->Presentar(m);
}

Respuesta MsgBox(const QString& texto, Icono icono, Botones botones, Respuesta porDefecto) {
    return MsgBox(Mensaje{texto, icono, botones, porDefecto, {}});
}

void MsgCritico(const QString& texto) {
    MsgBox(texto, Icono::Critico);
}
void MsgExclamacion(const QString& texto) {
    MsgBox(texto, Icono::Exclamacion);
}
void MsgInformacion(const QString& texto) {
    MsgBox(texto, Icono::Informacion);
}

// True only for an explicit Si; any other result counts as a no.
bool MsgPreguntaSi(const QString& texto, bool noPorDefecto) {
    return MsgBox(texto, Icono::Pregunta, Botones::SiNo,
                  noPorDefecto ? Respuesta::No : Respuesta::Si) == Respuesta::Si;
}

// When showing the message throws a std::exception, its text is shown in a plain message instead
// and Ninguna is returned, which tells the caller that the question got no answer.
Respuesta MensajeSeguro(const QString& texto, Icono icono, Botones botones, const QString& titulo) {
    try {
        return MsgBox(Mensaje{texto, icono, botones, Respuesta::Ninguna, titulo});
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()));
        return Respuesta::Ninguna;
    }
}

// Null puts the Qt presenter back. The previous one is returned so that the caller can reinstall
// it later.
std::shared_ptr<PresentadorMensajes> InstalarPresentador(std::shared_ptr<PresentadorMensajes> p) {
    auto anterior = Presentador();
    Presentador() = p ? std::move(p) : std::make_shared<PresentadorQt>();
    return anterior;
}

Respuesta MensajesGuion::Presentar(const Mensaje& m) {
    mostrados.push_back(m);
    // Looks at both the current thread's connections and those of a worker waiting for this
    // answer. A message "A" asked with "B" open is noted as "A [B]".
    for (const QString& abierto : {AbiertoEnConexiones(), AbiertoEnQuienPregunta()})
        if (!abierto.isEmpty())
            conTransaccionAbierta << m.texto + QStringLiteral(" [") + abierto + u']';
    // Runs after the message is recorded and before the script is consulted.
    if (alMostrar) alMostrar(m);
    if (guion_.empty() && m.botones == Botones::ReintentarCancelar) {
        // A retry prompt nobody expected: answering Retry could repeat it for ever.
        reintentosSinGuion << m.texto;
        return Respuesta::Cancelar;
    }
    if (guion_.empty()) {
        // A message with only Aceptar asks nothing, so it is not listed as an unexpected question.
        if (m.botones != Botones::Aceptar) preguntasSinGuion << m.texto;
        return BotonPorDefecto(m);
    }
    // Answers are used up in order, whatever the buttons: with No, Si prepared, the first message
    // gets No, the second Si, and the third falls to the branches above.
    Respuesta r = guion_.front();
    guion_.erase(guion_.begin());
    return r;
}

QStringList MensajesGuion::Textos() const {
    QStringList l;
    for (const auto& m : mostrados) l << m.texto;
    return l;
}
