/*
 * Shows an HTML report page in a window from which it can be copied for a spreadsheet, saved or
 * printed. LeerPaginaHtml settles the character set and decodes the file, and Navegar gives the
 * text to the browser. Excel and Guardar copy the file at rutaPagina, not the browser's content,
 * while Imprimir prints the loaded document. The browser class also offers the page as lines of
 * text with their rectangles, rebuilt on demand after the document or its layout changes.
 */
#include "frmWebReport.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "archivos.h"
#include "globales.h"
#include "mensajes.h"
#include "pagina_leible.h"
#include "reintento.h"
#include "reporte_salida.h"

namespace {
// Windows-1252 in 0x80..0x9F (where it differs from Latin-1); 0 where it has no character.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// One byte gives one character, so this decoding cannot fail: 0x80 becomes 0x20AC through the
// table, while 0x81, whose entry is 0, keeps its own value.
QString DesdeWindows1252(const QByteArray& b) {
    QString s(b.size(), Qt::Uninitialized);
    for (int i = 0; i < b.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        const char16_t w = (c >= 0x80 && c < 0xA0) ? kWindows1252[c - 0x80] : 0;
        s[i] = QChar(w ? w : c);
    }
    return s;
}

// The page as a screen reader reads it: one line per row of a table (its cells' texts apart by a
// tab) and one per line of text outside tables, where they are drawn; lines that show nothing
// (rules, blank rows) are left out.
class NavegadorPagina : public QTextBrowser, public PaginaLeible {
  public:
    explicit NavegadorPagina(QWidget* padre) : QTextBrowser(padre) {
        // New text and a new layout both make the lines stale, as resizing the window wraps
        // paragraphs differently. The signals belong to the document and layout in place now;
        // replacing either would need new connections.
        connect(document(), &QTextDocument::contentsChanged, this, [this] { Cambio(); });
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                this, [this] { Cambio(); });
        PrepararPaginaLeible(this);
    }
    QString NombrePagina() const override { return accessibleName(); }
    // The reference stays good until the next rebuild, which refills the same vector.
    const std::vector<Linea>& LineasPagina() const override {
        if (sucias_) Armar();
        return lineas_;
    }
    // Line rectangles are in document coordinates, so scrolling only moves this origin. With the
    // viewport at y 1 and the page scrolled by 300, the origin is -299 and a line at 320 shows at
    // 21.
    QPoint OrigenLineas() const override {
        return viewport()->pos() -
               QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    }

  private:
    void Cambio() {
        // Only the first change after a reading is announced. Loading a page fires many signals,
        // and the reader needs one notice until it asks for the lines again.
        if (sucias_) return;
        sucias_ = true;
        AvisarPaginaCambiada(this);
    }
    void Armar() const {
        // Cleared before the walk, so that a change signalled while the lines are built marks them
        // stale again instead of being lost.
        sucias_ = false;
        lineas_.clear();
        Marco(document()->rootFrame());
    }
    void Agregar(const QString& texto, const QRectF& rect) const {
        if (!texto.trimmed().isEmpty()) lineas_.push_back({texto, rect.toAlignedRect()});
    }
    // Walks the frames in document order. Plain frames are entered recursively, and only tables
    // get the line-per-row treatment.
    void Marco(QTextFrame* marco) const {
        for (auto it = marco->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* hijo = it.currentFrame()) {
                if (auto* tabla = qobject_cast<QTextTable*>(hijo))
                    Tabla(tabla);
                else
                    Marco(hijo);
            } else {
                Bloque(it.currentBlock());
            }
        }
    }
    // Each line of a paragraph as it is laid out.
    void Bloque(const QTextBlock& b) const {
        const QRectF caja = document()->documentLayout()->blockBoundingRect(b);
        const QTextLayout* disposicion = b.layout();
        // A paragraph without laid-out lines is given whole, with the block's rectangle.
        if (!disposicion || disposicion->lineCount() == 0) {
            Agregar(TextoLeible(b.text()), caja);
            return;
        }
        for (int i = 0; i < disposicion->lineCount(); ++i) {
            const QTextLine l = disposicion->lineAt(i);
            // A line's position is relative to its paragraph, hence the sum with the block's
            // corner. The natural width covers the text itself, not the full width available.
            Agregar(
                TextoLeible(b.text().mid(l.textStart(), l.textLength())),
                QRectF(caja.left() + l.x(), caja.top() + l.y(), l.naturalTextWidth(), l.height()));
        }
    }
    void Tabla(QTextTable* t) const {
        for (int f = 0; f < t->rows(); ++f) {
            QStringList celdas;
            QRectF caja;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell celda = t->cellAt(f, c);
                // A merged cell is returned for every position it covers; it is taken only at its
                // top left one, or its text would repeat across columns and rows.
                if (!celda.isValid() || celda.row() != f || celda.column() != c) continue;
                QStringList partes;
                TextoCelda(celda.begin(), partes, caja);
                // An empty cell still adds an entry, so the ones after it keep their tabs; only
                // the empty ones at the end are removed. Cells "A", "", "5", "" read as "A", two
                // tabs, "5".
                celdas << partes.join(u' ');
            }
            while (!celdas.isEmpty() && celdas.last().isEmpty()) celdas.removeLast();
            Agregar(celdas.join(u'\t'), caja);
        }
    }
    // The texts of a cell's paragraphs (and of any table inside it) and the room they take.
    void TextoCelda(QTextFrame::iterator it, QStringList& partes, QRectF& caja) const {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame* hijo = it.currentFrame()) {
                // A nested table adds to the same list, so its texts become part of the outer cell
                // instead of lines of their own.
                TextoCelda(hijo->begin(), partes, caja);
                continue;
            }
            const QTextBlock b = it.currentBlock();
            const QString texto = TextoLeible(b.text());
            if (texto.isEmpty()) continue;
            partes << texto;
            // Only paragraphs with text widen the rectangle; the first one replaces the null
            // rectangle.
            caja |= document()->documentLayout()->blockBoundingRect(b);
        }
    }

    // Mutable because the lines are built inside the const LineasPagina.
    mutable std::vector<Linea> lineas_;
    mutable bool sucias_ = true;
};

// Finds both the short form, charset="utf-8", and the one inside a content attribute. The bytes
// are read as Latin-1, where each gives one character, because the real set is not known yet. Only
// the first 4096 bytes are searched, and the result is empty when nothing is declared.
QString JuegoDeclarado(const QByteArray& datos) {
    static const QRegularExpression re(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.\\-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(datos.left(4096)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}
}  // namespace

QString LeerPaginaHtml(const QString& ruta) {
    QFile f(ruta);
    // An unreadable file gives an empty string, with no message.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray datos = f.readAll();
    // A byte order mark wins over the declared set and is cut off before decoding.
    if (datos.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(datos.mid(3));
    if (datos.startsWith("\xFF\xFE") || datos.startsWith("\xFE\xFF")) {
        QStringDecoder d(datos.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                      : QStringDecoder::Utf16BE);
        return d(datos.mid(2));
    }
    const QString juego = JuegoDeclarado(datos);
    if (juego == QLatin1String("utf-8") || juego == QLatin1String("utf8"))
        return QString::fromUtf8(datos);
    // A missing or unfamiliar label is not relied on: the bytes are tried as UTF-8 first. Accented
    // text in a single-byte set seldom forms valid UTF-8, so an error here leads to the fallback
    // below.
    if (juego.isEmpty() ||
        (!juego.contains(QLatin1String("8859")) && !juego.contains(QLatin1String("1252")) &&
         !juego.contains(QLatin1String("latin")) && !juego.contains(QLatin1String("ascii")))) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString s = utf8(datos);
        if (!utf8.hasError()) return s;
    }
    // ISO-8859-1 and ASCII labels are read as Windows-1252, as browsers do.
    return DesdeWindows1252(datos);
}

frmWebReport::frmWebReport(QWidget* padre)
    : QDialog(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmWebReport"));
    // The window frees itself on closing, so it must be created with new and its pointer not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Taken at construction, so a later change of the global does not affect this window.
    rutaPagina = gParamIntercambio;
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto accion = [&](const char* clave, const QString& texto, const QString& ayuda) {
        QAction* a = barra->addAction(texto);
        a->setObjectName(QLatin1String(clave));
        a->setToolTip(ayuda);
        return a;
    };
    QAction* salir = accion("Salir", QStringLiteral("Salir"), QStringLiteral("Salir"));
    QAction* excel = accion("Excel", QStringLiteral("Excel"), QStringLiteral("Abrir con Excel"));
    QAction* guardar =
        accion("Guardar", QStringLiteral("Guardar"), QStringLiteral("Guardar como..."));
    Browser = new NavegadorPagina(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setAccessibleName(QStringLiteral("Página del informe"));
    // The browser must not follow links itself, or the target would replace the report; clicks are
    // handled below.
    Browser->setOpenLinks(false);
    Browser->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* estado = new QLabel(QStringLiteral("Para imprimirla, pulsar el botón derecho del mouse y "
                                             "seleccionar la opción \"Imprimir\""),
                              this);
    estado->setObjectName(QStringLiteral("Estado"));
    estado->setFrameShape(QFrame::StyledPanel);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(barra);
    l->addWidget(Browser, 1);
    l->addWidget(estado);

    connect(salir, &QAction::triggered, this, &QDialog::close);
    connect(excel, &QAction::triggered, this, &frmWebReport::AbrirEnPlanilla);
    connect(guardar, &QAction::triggered, this, &frmWebReport::GuardarComo);
    connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        // A link with only a fragment scrolls within the page. Others are resolved against the
        // page's file, so "detalle.html" is looked for in its folder.
        if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment())
            Browser->scrollToAnchor(url.fragment());
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(rutaPagina).resolved(url));
    });
    connect(Browser, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The caller owns the standard menu, so it is deleted when the handler ends.
        std::unique_ptr<QMenu> menu(Browser->createStandardContextMenu(p));
        menu->addSeparator();
        QAction* imprimir = menu->addAction(QStringLiteral("Imprimir"));
        // exec waits for the choice and returns null when the menu is dismissed; the standard
        // entries carry out their own actions.
        if (menu->exec(Browser->viewport()->mapToGlobal(p)) == imprimir) Imprimir();
    });
    setWindowState(Qt::WindowMaximized);
}

bool frmWebReport::Navegar(const QString& ruta) {
    rutaPagina = ruta;
    if (!QFileInfo(ruta).isFile()) {
        MsgExclamacion(QStringLiteral("No se encuentra la página %1").arg(ruta));
        return false;
    }
    // Set before the HTML is loaded, so that relative names of pictures are looked up in the
    // page's folder.
    Browser->setSearchPaths({QFileInfo(ruta).absolutePath()});
    Browser->document()->setBaseUrl(QUrl::fromLocalFile(ruta));
    Browser->setHtml(LeerPaginaHtml(ruta));
    return true;
}

bool frmWebReport::AbrirEnPlanilla() {
    const QFileInfo fi(rutaPagina);
    // Spreadsheet programs read an HTML table saved with a workbook's extension.
    const QString copia = fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral(".xls"));
    // If the copy fails, nothing is opened; both failures share one message.
    if (!CopiarArchivo(rutaPagina, copia) ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(copia))) {
        MsgCritico(
            QStringLiteral("No se pudo abrir la página con el programa de planillas de cálculo."));
        return false;
    }
    return true;
}

bool frmWebReport::GuardarComo() {
    QString destino =
        ElegirArchivoGuardar(this, QStringLiteral("Guardar como..."),
                             QStringLiteral("Archivos HTML (*.HTML *.html *.htm)"), QString())
            .trimmed();
    if (destino.isEmpty()) return false;
    // A name without an extension gets one: "informe" becomes "informe.html", while "informe.htm"
    // stays as typed.
    if (QFileInfo(destino).suffix().isEmpty()) destino += QStringLiteral(".html");
    if (!CopiarArchivo(rutaPagina, destino)) {
        MsgExclamacion(QStringLiteral("No se pudo guardar la página en %1").arg(destino));
        return false;
    }
    return true;
}

bool frmWebReport::Imprimir(QPrinter* impresora) {
    // Holds a printer obtained here until printing ends; one passed in remains the caller's.
    std::unique_ptr<QPrinter> propia;
    if (!impresora) {
        try {
            propia = ObtenerImpresora(this, true);
        } catch (const ErrorOperacion& e) {
            MsgCritico(e.descripcion);
            return false;
        }
        // No printer and no error ends without a message.
        if (!propia) return false;
        impresora = propia.get();
    }
    Browser->document()->print(impresora);
    return true;
}

void MostrarPaginaHtml(const QString& ruta, const QString& titulo, bool modal, QWidget* padre) {
    // Must come before the constructor, which reads the path from this global.
    gParamIntercambio = ruta;
    auto* w = new frmWebReport(padre);
    w->setWindowTitle(titulo);
    w->Navegar(ruta);
    // exec returns when the window is closed, show at once. Either way the window deletes itself,
    // so w is not touched after this.
    if (modal)
        w->exec();
    else
        w->show();
}
