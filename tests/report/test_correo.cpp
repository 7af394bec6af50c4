// The mail window and the message it hands to the desktop's mail program.
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "correo.h"
#include "entorno.h"
#include "globales.h"

// Stands for the desktop's mail program: records what it is given.
class ProgramaCorreo : public QObject {
    Q_OBJECT
  public slots:
    // Called by name through the URL handler, so it must stay a slot with this exact name and
    // signature, in a class with Q_OBJECT.
    void Abrir(const QUrl& url) { abiertos << url; }

  public:
    // Kept in order of arrival: the last entry is the latest message, and an empty list means that
    // nothing was handed over.
    QList<QUrl> abiertos;
};

namespace {
// A file that can't be opened gives empty bytes, the same as an empty file, so the tests compare
// with known content.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The MIME parts of a message, split at its boundary.
QList<QByteArray> Partes(const QByteArray& m) {
    // The boundary is read from the header in its quotes. Latin-1 maps each byte to one character,
    // so binary content can't upset the conversion.
    static const QRegularExpression re(QStringLiteral("boundary=\"([^\"]+)\""));
    const auto b = re.match(QString::fromLatin1(m));
    // With no boundary the list is empty, and the size checks of the tests fail on it.
    if (!b.hasMatch()) return {};
    const QByteArray limite = "--" + b.captured(1).toLatin1();
    QList<QByteArray> partes;
    // The search includes the leading "--", so the declaration in the header, where a quote comes
    // before the boundary, isn't taken for a separator.
    int desde = m.indexOf(limite);
    while (desde >= 0) {
        const int inicio = desde + limite.size();
        // "--" right after the boundary marks the end of the message; what follows is not a part.
        if (m.mid(inicio, 2) == "--") break;
        const int fin = m.indexOf(limite, inicio);
        partes << m.mid(inicio, fin - inicio);
        desde = fin;
    }
    return partes;
}

// The body begins after the first blank line; 4 is the length of CR LF CR LF, and the part must
// contain one. The line break before the next boundary stays at the end, so the tests compare text
// with startsWith; decoding base64 ignores it.
QByteArray CuerpoDeParte(const QByteArray& parte) {
    return parte.mid(parte.indexOf("\r\n\r\n") + 4);
}
}  // namespace

// Fixture that puts a recorder in the place of the mail program and writes two attachments of
// different kinds.
class Correo : public EntornoPrueba {
  protected:
    void SetUp() override {
        EntornoPrueba::SetUp();
        // From here on, opening a file: URL calls programa.Abrir instead of starting a desktop
        // program.
        QDesktopServices::setUrlHandler("file", &programa, "Abrir");
        adjunto1 = Ruta("Mayor2.pdf");
        // A blank and an ñ in the name force the encoded form of the file name; the other
        // attachment has a plain one.
        adjunto2 = Ruta("Balance año.xlsx");
        // Binary content, its terminating NUL included.
        static const char kBinario[] = "%PDF-1.4\n\x01\x02\xff binario";
        Escribir(adjunto1, QByteArray(kBinario, sizeof kBinario));
        Escribir(adjunto2, "PK libro");
    }
    void TearDown() override {
        // The handler belongs to the whole process, so it is taken off while programa still
        // exists; left in place, it would outlast the object.
        QDesktopServices::unsetUrlHandler("file");
        EntornoPrueba::TearDown();
    }
    static void Escribir(const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        // In a helper the ASSERT ends just the helper: the test carries on with the failure
        // recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    // The message handed over last.
    QByteArray Entregado() {
        return programa.abiertos.isEmpty() ? QByteArray()
                                           : Leer(programa.abiertos.last().toLocalFile());
    }
    ProgramaCorreo programa;
    QString adjunto1, adjunto2;
};

// Checks the message as the mail program gets it: a file on disk, its headers, then the text and
// both attachments byte for byte.
TEST_F(Correo, MensajeMimeConDosAdjuntosEnBase64) {
    QString archivo;
    // The empty entry between the two semicolons must be skipped: three parts are expected later,
    // the text and two files, not four.
    ASSERT_TRUE(EnviarCorreo("contador@example.com", "Informe de Diciembre ñ",
                             "Adjunto el mayor.\r\nSaludos", adjunto1 + ";;" + adjunto2, &archivo));
    ASSERT_EQ(programa.abiertos.size(), 1);
    EXPECT_EQ(programa.abiertos[0].toLocalFile(), archivo);
    EXPECT_TRUE(archivo.startsWith(CarpetaPrograma() + "/Temporal/"));
    EXPECT_TRUE(archivo.endsWith(".eml"));
    const QByteArray m = Entregado();
    const QByteArray cabecera = m.left(m.indexOf("\r\n\r\n"));
    EXPECT_TRUE(cabecera.contains("To: contador@example.com\r\n"));
    // A header has to be plain ASCII, so the whole subject goes as one encoded word, base64 of its
    // UTF-8 bytes.
    EXPECT_TRUE(cabecera.contains("Subject: =?UTF-8?B?" +
                                  QString("Informe de Diciembre ñ").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(cabecera.contains("MIME-Version: 1.0\r\n"));
    // Mail programs that know this header open the message as a draft to be sent, not as one
    // received.
    EXPECT_TRUE(cabecera.contains("X-Unsent: 1\r\n"));
    EXPECT_TRUE(cabecera.contains("Date: "));
    EXPECT_TRUE(cabecera.contains("Content-Type: multipart/mixed; boundary=\""));
    // Every line ends in CR LF.
    EXPECT_EQ(m.count("\r\n"), m.count('\n'));

    const auto partes = Partes(m);
    ASSERT_EQ(partes.size(), 3);
    EXPECT_TRUE(partes[0].contains("Content-Type: text/plain; charset=UTF-8"));
    EXPECT_TRUE(CuerpoDeParte(partes[0]).startsWith("Adjunto el mayor.\r\nSaludos"));
    EXPECT_TRUE(partes[1].contains("Content-Type: application/pdf"));
    EXPECT_TRUE(partes[1].contains("Content-Transfer-Encoding: base64"));
    EXPECT_TRUE(partes[1].contains("Content-Disposition: attachment; filename=\"Mayor2.pdf\""));
    // Compared with the file itself, so a binary attachment cut at its NUL or changed in its line
    // breaks would show.
    EXPECT_EQ(QByteArray::fromBase64(CuerpoDeParte(partes[1])), Leer(adjunto1));
    // Percent-encoded UTF-8: the blank is %20 and the ñ, two bytes, is %C3%B1.
    EXPECT_TRUE(partes[2].contains("filename*=UTF-8''Balance%20a%C3%B1o.xlsx"));
    EXPECT_EQ(QByteArray::fromBase64(CuerpoDeParte(partes[2])), QByteArray("PK libro"));
}

// A line break inside a recipient or a subject would start a new header. The CR LF becomes one
// space, so the text stays within its own line.
TEST_F(Correo, CabecerasSinSaltosYAdjuntoFaltante) {
    const QByteArray m = ComponerCorreo("a@b.com\r\nBcc: espia@x.com", "Hola\nX-Otro: 1", "", "");
    EXPECT_FALSE(m.contains("\r\nBcc:"));
    EXPECT_FALSE(m.contains("\r\nX-Otro:"));
    EXPECT_TRUE(m.contains("To: a@b.com Bcc: espia@x.com\r\n"));
    // Without attachments there is still one part, the text.
    EXPECT_EQ(Partes(m).size(), 1);
    // A missing attachment fails the whole sending: false is returned and no message without it is
    // handed over.
    EXPECT_FALSE(EnviarCorreo("a@b.com", "x", "y", Ruta("no-esta.pdf")));
    EXPECT_TRUE(programa.abiertos.isEmpty());
}

// Sends twice from one window, first answering No and then Yes to the question about the blank
// subject.
TEST_F(Correo, VentanaConAsuntoEnBlancoYPie) {
    frmEnviarCorreo w;
    w.ArchivoAdjunto = adjunto1;
    w.Mailk = "socio@example.com";
    w.show();
    EXPECT_EQ(w.windowTitle(), "Enviar correo");
    EXPECT_EQ(w.TxtPara->text(), "socio@example.com");
    auto* enviar = w.findChild<QPushButton*>("cmdEnviar");

    // Blank subject: No keeps the window open and hands nothing over.
    mensajes->Responder(Respuesta::No);
    // The answer is queued before the click, because the question is put and answered while the
    // click is being handled.
    QTest::mouseClick(enviar, Qt::LeftButton);
    ASSERT_EQ(mensajes->Textos(), QStringList{kCorreoSinAsunto});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Pregunta);
    EXPECT_TRUE(programa.abiertos.isEmpty());
    EXPECT_TRUE(w.isVisible());

    // Yes: handed over with the footer after two line breaks, also with no typed text.
    mensajes->Responder(Respuesta::Si);
    QTest::mouseClick(enviar, Qt::LeftButton);
    ASSERT_EQ(programa.abiertos.size(), 1);
    const auto partes = Partes(Entregado());
    // The text and the attachment.
    ASSERT_EQ(partes.size(), 2);
    EXPECT_TRUE(CuerpoDeParte(partes[0]).startsWith(
        "\r\n\r\nCorreo enviado desde Koval Sistema de Gestion - " + kWebFabricante.toUtf8()));
    // The list also holds the questions, so the notice of delivery is looked for at its end.
    EXPECT_EQ(mensajes->Textos().last(), kCorreoEntregado);
    EXPECT_EQ(mensajes->mostrados.back().icono, Icono::Informacion);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// A failed sending must lose nothing of what was typed, so that the user can mend the cause and
// press the button again.
TEST_F(Correo, UnFalloDejaLaVentanaAbiertaConSusDatos) {
    frmEnviarCorreo w;
    w.ArchivoAdjunto = Ruta("borrado.pdf");
    w.show();
    QTest::keyClicks(w.TxtPara, "x@example.com");
    QTest::keyClicks(w.TxtAsunto, "Balance");
    QTest::keyClicks(w.txtCuerpo, "Texto");
    QTest::mouseClick(w.findChild<QPushButton*>("cmdEnviar"), Qt::LeftButton);
    // The subject is filled in, so no question comes first: the error is the one message.
    EXPECT_EQ(mensajes->Textos(), QStringList{kCorreoError});
    EXPECT_EQ(mensajes->mostrados[0].icono, Icono::Exclamacion);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.TxtAsunto->text(), "Balance");
    // The attachment is back: the same window sends.
    Escribir(Ruta("borrado.pdf"), "%PDF");
    QTest::mouseClick(w.findChild<QPushButton*>("cmdEnviar"), Qt::LeftButton);
    // One message in all: the failed try handed nothing over.
    ASSERT_EQ(programa.abiertos.size(), 1);
    const auto partes = Partes(Entregado());
    EXPECT_TRUE(CuerpoDeParte(partes[0]).startsWith("Texto\r\n\r\nCorreo enviado desde"));
    EXPECT_FALSE(w.isVisible());
}

#include "test_correo.moc"
