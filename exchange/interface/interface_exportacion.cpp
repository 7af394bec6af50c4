// The export half of the interface window: the list of master tables and its "..."
// (exportacion_maestros.h holds the export itself, which runs on a worker thread).
#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "basedatos.h"
#include "cursorespera.h"
#include "exportacion_maestros.h"
#include "frmActuInterface.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reintento.h"
#include "rutinas.h"

void frmActuInterface::ConstruirExportacion() {
    lblLabel_2 = new QLabel(QStringLiteral("Exportacion"), this);
    lblLabel_2->setObjectName(QStringLiteral("lblLabel_2"));
    lblLabel_2->setFont(lblLabel_0->font());

    // Looks like the import list.
    cboExportar = new QComboBox(this);
    cboExportar->setObjectName(QStringLiteral("cboExportar"));
    cboExportar->setAccessibleName(QStringLiteral("Exportacion"));
    cboExportar->setFont(cboArchivo->font());
    cboExportar->setPalette(cboArchivo->palette());
    cboExportar->setEditable(false);
    cboExportar->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboExportar->addItems(EntradasExportacion());
    cboExportar->setCurrentIndex(0);
    cboExportar->view()->setAccessibleName(QStringLiteral("Exportacion"));
    cboExportar->installEventFilter(this);
    lblLabel_2->setBuddy(cboExportar);

    cmdExportar = new QPushButton(QStringLiteral("..."), this);
    cmdExportar->setObjectName(QStringLiteral("cmdExportar"));
    cmdExportar->setAccessibleName(QStringLiteral("Exportar"));
    cmdExportar->setToolTip(QStringLiteral("Exportar la tabla elegida a un archivo"));
    cmdExportar->setAutoDefault(true);
    cmdExportar->setMinimumSize(cmdImportar->minimumSize());
    connect(cmdExportar, &QPushButton::clicked, this, &frmActuInterface::Exportar);

    grilla->addWidget(lblLabel_2, 2, 0);
    grilla->addWidget(cboExportar, 2, 1);
    grilla->addWidget(cmdExportar, 2, 2);
    // Tab runs through the import, the export, then the write-back.
    setTabOrder(cmdImportar, cboExportar);
    setTabOrder(cboExportar, cmdExportar);
    setTabOrder(cmdExportar, cmdGrabarEnOPA);
}

void frmActuInterface::Exportar() {
    if (importando_) return;
    const int entrada = cboExportar->currentIndex();
    if (entrada < 0 || entrada >= kTablasExportables) return;
    PedidoArchivo pedido;
    pedido.titulo = QStringLiteral("Ingrese el nombre del archivo a exportar");
    pedido.filtro = kFiltroArchivosAccess;
    pedido.propuesto = cboExportar->itemText(entrada).trimmed();
    pedido.carpeta = carpeta_;
    pedido.guardar = true;
    const QString elegida = ElegirArchivo(pedido);
    if (elegida.isEmpty()) return;
    const QString ruta = RutaExportacion(elegida);

    ResultadoExportacion r;
    std::optional<ErrorOperacion> falla;
    // The notice of the chosen line, in place of a former run's end.
    SeleccionarLinea(cboArchivo->currentIndex());
    {
        const CorridaEnCurso corrida(*this);
        CursorEspera espera;
        Reiniciar();
        Etapa(EtapaLectura::Leyendo);
        try {
            CorrerEnHilo(
                Detencion(),
                [&] { r = ExportarTablaMaestra(DbEjercicio(), entrada, ruta, gClaveBase); }, db_);
        } catch (const CorridaDetenida&) {
            r = {ResultadoExportacion::Estado::Cancelada, {}};
        } catch (...) {
            // The year's connection whose retry prompt was cancelled ends the run as a Cancel
            // at any of its prompts does; anything else is shown.
            falla = ErrorActual();
            r = {ResultadoExportacion::Estado::Cancelada, {}};
        }
    }
    if (falla && !falla->cancelado) {
        MostrarError(*falla);
        return;
    }
    using Estado = ResultadoExportacion::Estado;
    switch (r.estado) {
        case Estado::Exportada:
            MsgInformacion(kTextoExportacionFinalizada);
            break;
        case Estado::Existente:
            MsgExclamacion(r.mensaje);
            break;
        case Estado::Fallida:
            MsgCritico(r.mensaje);
            break;
        case Estado::Cancelada:
            lblAviso->setText(kTextoProcesoCancelado);
            break;
    }
}
