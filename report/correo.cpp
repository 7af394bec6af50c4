/*
 * Turns a recipient, a subject, a text and a list of files into a MIME message, saves it as an
 * .eml file and asks the desktop to open it. The helpers at the top encode headers, body and files
 * as ASCII, and ComponerCorreo joins their results between boundary lines. It throws when an
 * attachment cannot be read, which EnviarCorreo turns into false. The dialog collects the fields,
 * adds the footer and stays open with the user's text when the handover fails.
 */
#include "correo.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#include "archivos.h"
#include "constantes.h"
#include "globales.h"
#include "mensajes.h"
#include "reintento.h"

namespace {
// A header value on one line: line breaks would start a header of their own.
QString UnaLinea(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
    // Runs of blanks shrink to one and the ends are trimmed, so "a\r\nb" comes out as "a b".
    return r.simplified();
}

// Control characters pass this test, so callers clean the text with UnaLinea first.
bool EsAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 126) return false;
    return true;
}

// RFC 2047 encoded words, each at most 75 characters, folded on separate lines.
QByteArray Codificado(const QString& s) {
    if (EsAscii(s)) return s.toLatin1();
    QList<QByteArray> palabras;
    QByteArray tramo;
    for (int i = 0; i < s.size(); ++i) {
        // A surrogate pair is taken whole: half of it has no valid UTF-8 form, and each encoded
        // word must decode by itself.
        const int largo = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray c = s.mid(i, largo).toUtf8();
        i += largo - 1;
        // 45 bytes become 60 base64 characters, and the 12 of the wrapper make 72, under the limit
        // of 75.
        if (tramo.size() + c.size() > 45) {
            palabras << tramo;
            tramo.clear();
        }
        tramo += c;
    }
    if (!tramo.isEmpty()) palabras << tramo;
    QByteArray r;
    for (const QByteArray& p : palabras) {
        // The space after the line break marks a continuation of the same header. Readers drop the
        // blank between two encoded words, so the text joins up again.
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?UTF-8?B?" + p.toBase64() + "?=";
    }
    return r;
}

QByteArray QuotedPrintable(const QString& texto) {
    QString t = texto;
    // Both kinds of line break are reduced to "\n" so that the split below leaves no "\r" to be
    // encoded as "=0D".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArray r;
    const QList<QByteArray> lineas = t.toUtf8().split('\n');
    for (int k = 0; k < lineas.size(); ++k) {
        const QByteArray& l = lineas[k];
        QByteArray salida;
        int largo = 0;
        for (int i = 0; i < l.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(l[i]);
            QByteArray pieza;
            const bool final = i == l.size() - 1;
            // A blank at the end of a line is encoded ("=20" or "=09") because mail transport may
            // strip it. "=" is encoded too, since it starts an escape.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !final))
                pieza = QByteArray(1, static_cast<char>(c));
            else
                pieza = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // The limit is 75 because the soft break adds a "=", which makes 76. Testing the whole
            // piece keeps an escape such as "=C3" from being cut in two.
            if (largo + pieza.size() > 75) {
                salida += "=\r\n";
                largo = 0;
            }
            salida += pieza;
            largo += pieza.size();
        }
        r += salida;
        if (k + 1 < lineas.size()) r += "\r\n";
    }
    return r;
}

QByteArray Base64EnLineas(const QByteArray& datos) {
    const QByteArray b = datos.toBase64();
    QByteArray r;
    // The last line gets its break as well, so the boundary that follows starts on a line of its
    // own. 100 bytes give 136 characters: lines of 76 and 60.
    for (int i = 0; i < b.size(); i += 76) r += b.mid(i, 76) + "\r\n";
    return r;
}

QByteArray NombreArchivo(const QString& nombre) {
    // Double quotes become apostrophes because the plain form below puts the name between double
    // quotes.
    const QString limpio = UnaLinea(nombre).replace(u'"', u'\'');
    if (EsAscii(limpio)) return "filename=\"" + limpio.toLatin1() + "\"";
    // The extended parameter form carries other alphabets: "año.pdf" gives
    // filename*=UTF-8''a%C3%B1o.pdf.
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(limpio);
}
}  // namespace

QByteArray ComponerCorreo(const QString& destinatario, const QString& asunto, const QString& cuerpo,
                          const QString& adjuntos) {
    // "=_" cannot appear in quoted-printable or base64 output, so no encoded content can be
    // mistaken for a boundary.
    const QByteArray limite =
        "=_Tallyra_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // Users may separate recipients with semicolons, but the To header wants commas.
    const QString para = UnaLinea(destinatario).replace(u';', u',');
    QByteArray m;
    m += "X-Unsent: 1\r\n";
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "Message-ID: <" + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + "." +
         QByteArray::number(QRandomGenerator::global()->generate(), 16) + "@" +
         QUrl::toAce(QSysInfo::machineHostName()).replace('_', '-') + ">\r\n";
    m += "To: " + Codificado(para) + "\r\n";
    m += "Subject: " + Codificado(UnaLinea(asunto)) + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    // The empty line after this header ends the message headers; each part below ends its own
    // headers the same way.
    m += "Content-Type: multipart/mixed; boundary=\"" + limite + "\"\r\n\r\n";
    m += "This is a multi-part message in MIME format.\r\n";
    m += "--" + limite + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    m += QuotedPrintable(cuerpo) + "\r\n";
    const QStringList rutas =
        adjuntos.trimmed().isEmpty() ? QStringList() : adjuntos.split(QStringLiteral(";;"));
    QMimeDatabase tipos;
    for (const QString& r : rutas) {
        const QString ruta = r.trimmed();
        // Blank entries are skipped, so "a.pdf;;;;b.pdf" attaches two files.
        if (ruta.isEmpty()) continue;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorOperacion(53, QStringLiteral("No se puede leer el archivo adjunto %1: %2")
                                         .arg(ruta, f.errorString()));
        const QString nombre = QFileInfo(ruta).fileName();
        m += "--" + limite + "\r\n";
        // The type comes from the file name alone, without looking at the content.
        m += "Content-Type: " +
             tipos.mimeTypeForFile(ruta, QMimeDatabase::MatchExtension).name().toLatin1() + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; " + NombreArchivo(nombre) + "\r\n\r\n";
        m += Base64EnLineas(f.readAll());
    }
    // The trailing "--" marks the end of the last part.
    m += "--" + limite + "--\r\n";
    return m;
}

bool EnviarCorreo(const QString& destinatario, const QString& asunto, const QString& cuerpo,
                  const QString& adjuntos, QString* archivo) {
    try {
        // Composed before touching the disk, so an unreadable attachment leaves no message file
        // behind.
        const QByteArray mensaje = ComponerCorreo(destinatario, asunto, cuerpo, adjuntos);
        QDir().mkpath(QDir(gCarpetaPrograma).filePath(kCarpetaTemporal));
        const QString carpeta = BuscarArchivo(gCarpetaPrograma, kCarpetaTemporal);
        // The time down to the millisecond keeps successive mails in separate files. The file is
        // left in place because the mail program reads it after this call returns.
        const QString ruta = QDir(carpeta).filePath(
            QStringLiteral("Correo-%1.eml")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
        if (!GuardarArchivo(ruta, mensaje)) return false;
        // Set before opening, so the caller has the path even when no program takes the file.
        if (archivo) *archivo = ruta;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
    } catch (const ErrorOperacion&) {
        return false;
    }
}

frmEnviarCorreo::frmEnviarCorreo(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("frmEnviarCorreo"));
    setWindowTitle(QStringLiteral("Enviar correo"));
    TxtPara = new QLineEdit(this);
    TxtPara->setObjectName(QStringLiteral("TxtPara"));
    TxtAsunto = new QLineEdit(this);
    TxtAsunto->setObjectName(QStringLiteral("TxtAsunto"));
    txtCuerpo = new QPlainTextEdit(this);
    txtCuerpo->setObjectName(QStringLiteral("txtCuerpo"));
    txtCuerpo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* enviar = new QPushButton(QStringLiteral("Enviar"), this);
    enviar->setObjectName(QStringLiteral("cmdEnviar"));
    auto* salir = new QPushButton(QStringLiteral("Salir"), this);
    salir->setObjectName(QStringLiteral("cmdSalir"));
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Para:"), TxtPara);
    campos->addRow(QStringLiteral("Asunto:"), TxtAsunto);
    campos->addRow(QStringLiteral("Mensaje:"), txtCuerpo);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(enviar);
    botones->addWidget(salir);
    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addLayout(botones);
    resize(520, 380);
    connect(enviar, &QPushButton::clicked, this, &frmEnviarCorreo::Enviar);
    connect(salir, &QPushButton::clicked, this, &QDialog::reject);
}

void frmEnviarCorreo::showEvent(QShowEvent* e) {
    // Filled on the first show only: the caller can set Mailk after construction, and showing the
    // window again keeps what the user typed.
    if (!cargado_) {
        cargado_ = true;
        TxtPara->setText(Mailk);
    }
    QDialog::showEvent(e);
}

bool frmEnviarCorreo::Enviar() {
    if (TxtAsunto->text().trimmed().isEmpty() && !MsgPreguntaSi(kCorreoSinAsunto)) return false;
    // The mixed line breaks do no harm, as QuotedPrintable unifies them.
    const QString cuerpo = txtCuerpo->toPlainText() + QStringLiteral("\r\n\r\n") + kPieCorreo;
    // ArchivoAdjunto goes through the same ";;" split, so it may name several files.
    if (!EnviarCorreo(TxtPara->text(), TxtAsunto->text(), cuerpo, ArchivoAdjunto)) {
        MsgExclamacion(kCorreoError);
        return false;
    }
    MsgInformacion(kCorreoEntregado);
    accept();
    return true;
}
