/*
 * Turns a template and a work table into an Informe and shows it modally, writes it as plain text,
 * exports it or mails it. PrintReport drives the run: PrepararInforme builds informe_,
 * MostrarInforme gives it to the viewer, MostrarModal blocks until the window goes, and the report
 * is then dropped. Aplicar and the menu actions work on that same informe_ and give up when it is
 * empty. Rows may still be arriving while the viewer is open, so the record count is filled in
 * later, on the viewer's avance signal.
 */
#include "CR10.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "archivos.h"
#include "correo.h"
#include "cursorespera.h"
#include "frmMess.h"
#include "globales.h"
#include "hilo_corrida.h"
#include "mensajes.h"
#include "reporte_error.h"
#include "reporte_salida.h"
#include "reporte_texto.h"
#include "reporte_visor.h"

namespace {
// One menu entry: its caption, the extension without the dot, and the format handed to Exportar.
// The position in the table is the item number the handlers receive.
struct ItemExportacion {
    const char* texto;
    const char* extension;
    FormatoExportacion formato;
};
// The workbook items write .xlsx: that is what they hold, and a spreadsheet program refuses or
// warns about a workbook whose extension says otherwise.
constexpr ItemExportacion kExportar[] = {
    {"..a Excel", "xls", FormatoExportacion::TextoTabulado},
    {"..a Excel 97", "xlsx", FormatoExportacion::Excel},
    {"..a Word", "doc", FormatoExportacion::Word},
    {"..a PDF", "pdf", FormatoExportacion::Pdf},
    {"..a TXT", "txt", FormatoExportacion::TextoTabulado},
};
// The numbering differs from kExportar: item 0 is the workbook here but tab-separated text there,
// so an item number of one menu must not be used with the other table.
constexpr ItemExportacion kMail[] = {
    {"..en Excel", "xlsx", FormatoExportacion::Excel},
    {"..en Word", "doc", FormatoExportacion::Word},
    {"..en PDF", "pdf", FormatoExportacion::Pdf},
    {"..en TXT", "txt", FormatoExportacion::TextoTabulado},
};
// Folder under gCarpetaPrograma for mail attachments and for exports given by name only; it is
// created when needed.
inline const QString kCarpetaExportRPT = QStringLiteral("ExportRPT");

// How often an open viewer looks whether the run that handed it over was stopped.
constexpr int kMsVigiaDetencion = 20;

// The wait window while the report is built.
void MostrarEspera() {
    frmMess* m = frmMess::Ventana();
    m->Mensaje(QStringLiteral("Generando Informe. Aguarde unos instantes..."));
    m->Mostrar();
}
// Does nothing when there is no wait window, so the paths through PrintReport may call it more
// than once.
void CerrarEspera() {
    if (frmMess::Existe()) frmMess::Ventana()->Cerrar();
}

// The comparison ignores case: with pdf, "Mayor.PDF" stays as it is, while "mayor.2" becomes
// "mayor.2.pdf".
QString ConExtension(QString nombre, const QString& extension) {
    if (!nombre.toLower().endsWith(u'.' + extension.toLower())) nombre += u'.' + extension;
    return nombre;
}
}  // namespace

QString MensajeInformeNoGenerado(const QString& descripcion) {
    return QStringLiteral("No se pudo generar el informe.\n%1").arg(descripcion);
}

CR10::CR10(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("CR10"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
    visor_ = new VisorInforme(this);
    visor_->setObjectName(QStringLiteral("CRViewer"));
    visor_->setAccessibleName(QStringLiteral("Informe"));

    registros_ = new QLabel(this);
    registros_->setObjectName(QStringLiteral("lblRegistros"));
    auto* marco = new QGroupBox(QStringLiteral("Orientacion"), this);
    marco->setObjectName(QStringLiteral("fraOrientacion"));
    vertical_ = new QRadioButton(QStringLiteral("Vertical"), marco);
    vertical_->setObjectName(QStringLiteral("optVertical"));
    apaisado_ = new QRadioButton(QStringLiteral("Apaisado"), marco);
    apaisado_->setObjectName(QStringLiteral("optApaisado"));
    vertical_->setChecked(true);
    auto* aplicar = new QPushButton(QStringLiteral("Aplicar.."), marco);
    aplicar->setObjectName(QStringLiteral("cmdAplicar"));
    auto* lm = new QHBoxLayout(marco);
    lm->addWidget(vertical_);
    lm->addWidget(apaisado_);
    lm->addWidget(aplicar);

    QHBoxLayout* tira = CrearBotonesVisor(this, visor_);
    tira->addSpacing(20);
    tira->addWidget(registros_);
    tira->addStretch();
    tira->addWidget(marco);

    auto* menus = new QMenuBar(this);
    QMenu* exportar = menus->addMenu(QStringLiteral("Exportar"));
    exportar->setObjectName(QStringLiteral("mnuExportar"));
    // The bound repeats the size of kExportar, and ExportarItem tests the same range. An entry
    // added to the table needs both changed; the mail menu below is tied to kMail and
    // PrepararAdjunto in the same way.
    for (int i = 0; i < 5; ++i) {
        QAction* a = exportar->addAction(QString::fromUtf8(kExportar[i].texto));
        a->setObjectName(QStringLiteral("mnuExportar_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { ExportarItem(i); });
    }
    QMenu* mail = menus->addMenu(QStringLiteral("Enviar x Mail"));
    mail->setObjectName(QStringLiteral("mnuMail"));
    for (int i = 0; i < 4; ++i) {
        QAction* a = mail->addAction(QString::fromUtf8(kMail[i].texto));
        a->setObjectName(QStringLiteral("mnuMail_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { EnviarMail(i); });
    }

    auto* l = new QVBoxLayout(this);
    l->setMenuBar(menus);
    l->addWidget(visor_, 1);
    l->addLayout(tira);

    connect(visor_, &VisorInforme::avance, this, &CR10::ActualizarRegistros);
    connect(visor_, &VisorInforme::fallo, this, &QDialog::reject);
    connect(aplicar, &QPushButton::clicked, this, &CR10::Aplicar);
}

CR10::~CR10() = default;

// The template name, window title, destination, print file fields, PaperSize and mail address
// field keep their values, so a caller that uses the window again has to set those itself.
void CR10::Init() {
    TableName.clear();
    Formulas.fill(QString());
    SelectionFormula.clear();
    DataFiles.fill(QString());
    PaperOrientation = 0;
    ProductorFilas = nullptr;
}

// Works on a local report and moves it into informe_ only when every step has succeeded. After a
// failure informe_ is empty, so no earlier report can be shown by mistake.
bool CR10::PrepararInforme() {
    setWindowTitle(WindowTitle);
    CursorEspera espera;
    try {
        const QString tabla = TableName.trimmed().isEmpty() ? QStringLiteral("Informe") : TableName;
        auto inf = Informe::Abrir(ReportFileName, DataFiles[0], tabla);
        // Entries without an equals sign are skipped, which covers the slots the caller left
        // empty.
        for (const QString& f : Formulas)
            if (f.contains(u'=')) inf->AplicarFormula(f);
        inf->FijarSeleccion(SelectionFormula);
        // A producer that ends because its run was stopped takes the viewer with it at once:
        // what it counted is not the whole report.
        if (ProductorFilas && DetencionEntrega())
            ProductorFilas = [this, producir = std::move(ProductorFilas)] {
                // The wrapper holds this window's pointer, so the report must not ask for rows
                // once the window is destroyed.
                const bool quedan = producir();
                OcultarSiDetenida();
                return quedan;
            };
        inf->FijarProductor(std::move(ProductorFilas));
        // A moved-from std::function has no specified content, so it is emptied explicitly before
        // anyone tests it again.
        ProductorFilas = nullptr;
        // The template's orientation unless the caller chose one.
        if (PaperOrientation == 1 || PaperOrientation == 2)
            inf->FijarOrientacion(PaperOrientation == 2);
        // A size other than 1, 5 or 9 matches none of these tests and leaves the template's paper.
        if (PaperSize == 1) inf->FijarPapel(QPageSize::Letter);
        if (PaperSize == 5) inf->FijarPapel(QPageSize::Legal);
        if (PaperSize == 9) inf->FijarPapel(QPageSize::A4);
        informe_ = std::move(inf);
        return true;
    } catch (const ErrorOperacion& e) {
        informe_.reset();
        // The wait window and the wait cursor go first, because the message blocks until it is
        // answered.
        CerrarEspera();
        espera.Restaurar();
        MsgCritico(MensajeInformeNoGenerado(e.descripcion));
        return false;
    }
}

void CR10::MostrarInforme() {
    visor_->FijarInforme(informe_);
    (informe_->Apaisado() ? apaisado_ : vertical_)->setChecked(true);
    // The trailing dots are more than wording: ActualizarRegistros takes them as the sign that the
    // total is still owed, so this text has to be set before the call.
    registros_->setText(QStringLiteral("Total de Registros: contando..."));
    ActualizarRegistros();
}

void CR10::ActualizarRegistros() {
    // Once the total has replaced the dots, later avance signals return here and the records are
    // not counted again.
    if (!informe_ || !informe_->DatosCompletos() ||
        !registros_->text().endsWith(QLatin1String("...")))
        return;
    try {
        registros_->setText(
            QStringLiteral("Total de Registros: %1").arg(informe_->TotalRegistros()));
    } catch (const ErrorOperacion& e) {
        MsgCritico(e.descripcion);
    }
}

int CR10::PrintReport() {
    setWindowTitle(WindowTitle);
    MostrarEspera();
    if (PrepararInforme()) {
        // Only "2" leads to the file; any other destination, an empty one included, opens the
        // viewer.
        if (Destination.trimmed() == QLatin1String("2")) {
            try {
                // Thrown so that the handler below reports it in the same form as a failed write.
                if (PrintFileType.trimmed() != QLatin1String("2"))
                    throw ErrorInforme(
                        kErrorSalidaInforme,
                        QStringLiteral("Tipo de archivo %1 no admitido.").arg(PrintFileType));
                // A report without content gives a notice and no file.
                if (informe_->SinContenido()) {
                    CerrarEspera();
                    MsgInformacion(kMensajeInformeSinRegistros);
                } else {
                    EscribirTextoPlano(informe_, PrintFileName.trimmed());
                }
            } catch (const ErrorOperacion& e) {
                CerrarEspera();
                MsgCritico(MensajeInformeNoGenerado(e.descripcion));
            }
        } else {
            // The handler does not leave the method, so this flag is what keeps the viewer from
            // opening after a failed layout.
            bool mostrado = false;
            try {
                MostrarInforme();
                mostrado = true;
            } catch (const ErrorOperacion& e) {
                CerrarEspera();
                MsgCritico(MensajeInformeNoGenerado(e.descripcion));
            }
            CerrarEspera();
            if (mostrado) MostrarModal();
        }
    }
    CerrarEspera();
    // Failed and successful runs both end here. With informe_ empty afterwards, exports and
    // attachments are refused until PrepararInforme has built a report again.
    visor_->Limpiar();
    informe_.reset();
    Init();
    return 0;
}

void CR10::MostrarModal() {
    // What reached the windows while the report was built - a close of the main window (the
    // program's end) above all, which a wait for a producer's rows holds back with the input -
    // is handled before the viewer blocks the other windows: a window's close still waiting
    // when a modal window opens is lost. The count of the pages (which asks a producer for its
    // rows) waits meanwhile, so that it does not run ahead of the viewer's opening.
    visor_->PausarConteo(true);
    QCoreApplication::processEvents();
    visor_->PausarConteo(false);
    // The run that hands the report over (a report window's) may be stopped meanwhile or while
    // the viewer is up: the program's end stops every run and waits for it, so the viewer does
    // not open, or goes. It is hidden rather than closed: while the end waits, a window's close
    // waits for the end's hold of input.
    if (EntregaDetenida()) return;
    // Local to this method, so the watch ends together with the modal loop.
    QTimer vigia;
    connect(&vigia, &QTimer::timeout, this, &CR10::OcultarSiDetenida);
    if (DetencionEntrega()) vigia.start(kMsVigiaDetencion);
    exec();
}

// Outside a hand-over there is no DetencionCorrida, which counts as not stopped.
bool CR10::EntregaDetenida() {
    DetencionCorrida* const detencion = DetencionEntrega();
    return detencion && detencion->Pedida();
}

// Hiding a QDialog ends its exec loop, so MostrarModal returns and PrintReport goes on to its
// cleanup. The visibility test matters because the producer can call this before the viewer is up.
void CR10::OcultarSiDetenida() {
    if (EntregaDetenida() && isVisible()) hide();
}

void CR10::Aplicar() {
    if (!informe_) return;
    // Changed on informe_ itself, the object the exports also receive, and then handed to the
    // viewer again for a new layout.
    informe_->FijarOrientacion(apaisado_->isChecked());
    try {
        visor_->FijarInforme(informe_);
    } catch (const ErrorOperacion& e) {
        MsgCritico(e.descripcion);
    }
}

// With "C:\Inf\Mayor.rpt" and "xlsx", the folder is cut off, "Mayor.rpt" loses its last three
// characters and "Mayor." becomes "Mayor.xlsx". The dot comes from the template's name, so this
// counts on a three-letter extension. A name without folders is kept whole, as lastIndexOf gives
// -1.
QString CR10::NombrePropuesto(const QString& extension) const {
    QString nombre = ReportFileName;
    nombre.replace(u'\\', u'/');
    nombre = nombre.mid(nombre.lastIndexOf(u'/') + 1);
    return nombre.left(std::max<qsizetype>(0, nombre.size() - 3)) + extension;
}

bool CR10::Exportar(int Tipo, const QString& ArchivoEnExportarRPT, const QString& FullPath,
                    const QString& CharFieldDelimeter) {
    if (!informe_) return false;
    QString ruta = FullPath;
    // A name for ExportRPT takes precedence: FullPath is then ignored.
    if (!ArchivoEnExportarRPT.isEmpty()) {
        QDir(gCarpetaPrograma).mkpath(kCarpetaExportRPT);
        ruta =
            QDir(BuscarArchivo(gCarpetaPrograma, kCarpetaExportRPT)).filePath(ArchivoEnExportarRPT);
    }
    try {
        // Tested before the cast below, with Pdf taken as the highest format value; a number out
        // of range ends in the same message as a failed export.
        if (Tipo < 0 || Tipo > static_cast<int>(FormatoExportacion::Pdf))
            throw ErrorInforme(kErrorSalidaInforme,
                               QStringLiteral("Formato de exportación %1 desconocido.").arg(Tipo));
        // Counts as not exported, so PrepararAdjunto returns no path and no mail window opens.
        if (informe_->SinContenido()) {
            MsgInformacion(kMensajeInformeSinRegistros);
            return false;
        }
        // Lives inside the try block, so it is gone before the handler shows its message.
        CursorEspera espera;
        ExportarInforme(informe_, static_cast<FormatoExportacion>(Tipo), ruta, WindowTitle,
                        CharFieldDelimeter);
        return true;
    } catch (const ErrorOperacion& e) {
        MsgCritico(
            QStringLiteral("No se pudo exportar el informe a %1\n%2").arg(ruta, e.descripcion));
        return false;
    }
}

bool CR10::ExportarItem(int item) {
    if (item < 0 || item > 4 || !informe_) return false;
    const ItemExportacion& it = kExportar[item];
    const QString ext = QString::fromLatin1(it.extension);
    const QString elegido =
        ElegirArchivoGuardar(this, QStringLiteral("Seleccione la carpeta donde guardarlo"),
                             QStringLiteral("*.") + ext, NombrePropuesto(ext))
            .trimmed();
    if (elegido.isEmpty()) return false;  // cancelled
    // The name in lower case with its extension; the folders keep theirs.
    const QFileInfo fi(elegido);
    // Choosing "Libros/Mayor" for pdf gives "Libros/mayor.pdf".
    const QString ruta = fi.dir().filePath(ConExtension(fi.fileName().toLower(), ext));
    // Asked about the completed name, which can differ from the one picked in the dialog and may
    // be that of another existing file.
    if (QFileInfo::exists(ruta) &&
        MsgBox(QStringLiteral("El archivo ya existe. ¿Desea sobrescribirlo?"), Icono::Pregunta,
               Botones::SiNo) != Respuesta::Si)
        return false;
    return Exportar(static_cast<int>(it.formato), QString(), ruta, QString());
}

QString CR10::PrepararAdjunto(int item) {
    if (item < 0 || item > 3 || !informe_) return {};
    const ItemExportacion& it = kMail[item];
    const QString ext = QString::fromLatin1(it.extension);
    const QString nombre = ConExtension(NombrePropuesto(ext), ext);
    QDir(gCarpetaPrograma).mkpath(kCarpetaExportRPT);
    // Exportar builds its own path from the same folder and name; the two must stay in step, or
    // the path returned here would not be the file written.
    const QString ruta = QDir(BuscarArchivo(gCarpetaPrograma, kCarpetaExportRPT)).filePath(nombre);
    // For the workbook an earlier file is deleted first, and one that cannot be deleted stops the
    // attachment before any export starts.
    if (it.formato == FormatoExportacion::Excel && QFileInfo::exists(ruta) &&
        !QFile::remove(ruta)) {
        MsgCritico(QStringLiteral("No se pudo crear el archivo ") + ruta + QStringLiteral("\n") +
                   QStringLiteral(
                       "Si hay un archivo abierto con ese nombre cierrelo e intente nuevamente"));
        return {};
    }
    if (!Exportar(static_cast<int>(it.formato), nombre, QString(), QString())) return {};
    return ruta;
}

// An empty path means PrepararAdjunto has given up, and no mail window opens. The attachment is
// not deleted here afterwards, whether or not the mail window was accepted.
bool CR10::EnviarMail(int item) {
    const QString adjunto = PrepararAdjunto(item);
    if (adjunto.isEmpty()) return false;
    frmEnviarCorreo correo(this);
    correo.ArchivoAdjunto = adjunto;
    correo.Mailk = MailxDefaulr;
    return correo.exec() == QDialog::Accepted;
}
