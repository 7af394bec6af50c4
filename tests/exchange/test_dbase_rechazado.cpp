// dBASE tables the reader cannot read as they are, imported through the interface window from
// files written byte by byte: a memo field, a binary field, a header whose records are longer
// than their fields, a field of width 0. Each run ends with its refusal and leaves the year as
// it was; a memo field that no reader reads does not stop an import.
#include <QComboBox>
#include <QPushButton>
#include <cstring>

#include "frmActuInterface.h"
#include "prueba_asientos_dos.h"
#include "teclado.h"

namespace {

const QString kPregunta = QStringLiteral(
    "La importación agrega los datos al sistema manteniendo los datos viejos. ¿Desea comenzar?");
const QString kNadaImportado = QStringLiteral("\n\nNo se importó ningún dato.");

void Escribir16(QByteArray& b, int posicion, unsigned v) {
    b[posicion] = static_cast<char>(v & 0xFF);
    b[posicion + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// A dBASE file as its bytes: the version byte, a descriptor per field (type and width as given,
// whatever they are), the terminator, the records (values padded to their field's width,
// numbers to the right; deleted ones flagged) and the end mark. The header counts `declarados`
// records (-1: all of them) of `largo` bytes (0: the flag and the fields); the records are
// written at the fields' length whatever it says. Language byte 0x02 (code page 850).
QByteArray Dbf(unsigned char version, const std::vector<CampoDbf>& campos,
               const std::vector<FilaDbf>& filas, int declarados = -1, int largo = 0) {
    int ancho = 1;
    for (const CampoDbf& c : campos) ancho += c.ancho;
    QByteArray b(32, '\0');
    b[0] = static_cast<char>(version);
    b[1] = 125;  // last change 2025-07-01
    b[2] = 7;
    b[3] = 1;
    const unsigned registros =
        declarados < 0 ? static_cast<unsigned>(filas.size()) : static_cast<unsigned>(declarados);
    Escribir16(b, 4, registros & 0xFFFF);
    Escribir16(b, 6, registros >> 16);
    Escribir16(b, 8, 32 + 32 * static_cast<unsigned>(campos.size()) + 1);
    Escribir16(b, 10, largo ? largo : ancho);
    b[29] = 0x02;
    for (const CampoDbf& c : campos) {
        QByteArray d(32, '\0');
        d.replace(0, static_cast<qsizetype>(std::strlen(c.nombre)), c.nombre);
        d[11] = c.tipo;
        d[16] = static_cast<char>(c.ancho);
        d[17] = static_cast<char>(c.decimales);
        b += d;
    }
    b += '\x0D';
    for (const FilaDbf& f : filas) {
        b += f.borrada ? '*' : ' ';
        for (size_t j = 0; j < campos.size(); ++j) {
            const QByteArray v = j < f.valores.size() ? f.valores[j].value_or(QByteArray()) : "";
            const int w = campos[j].ancho;
            b += campos[j].tipo == 'N' ? v.rightJustified(w, ' ', true)
                                       : v.leftJustified(w, ' ', true);
        }
    }
    b += '\x1A';
    return b;
}

class DbaseRechazadoPrueba : public AsientosDosPrueba, public TecladoPrueba {
  protected:
    void SetUp() override {
        AsientosDosPrueba::SetUp();
        ventana = std::make_unique<frmActuInterface>(nullptr, db);
        ventana->hoy = [] { return QDate(2025, 7, 1); };
        ventana->elegirArchivo = [this](const frmActuInterface::PedidoArchivo&) { return archivo; };
    }
    void TearDown() override {
        ventana.reset();
        AsientosDosPrueba::TearDown();
    }

    void Grabar(const QString& nombre, const QByteArray& bytes) {
        QFile f(Dos(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // Imports the file through the line at `posicion` as the user does: the line chosen, Enter
    // to the button, Enter, the file, Yes to the question. Answers the messages shown.
    QStringList Importar(int posicion, const QString& nombre) {
        archivo = Dos(nombre);
        mensajes->mostrados.clear();
        Activar(*ventana);
        ventana->cboArchivo->setCurrentIndex(posicion);
        ventana->cboArchivo->setFocus();
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Foco(), ventana->cmdImportar);
        mensajes->Responder(Respuesta::Si);
        Tecla(Qt::Key_Return);
        return mensajes->Textos();
    }

    std::unique_ptr<frmActuInterface> ventana;
    QString archivo;
};

}  // namespace

TEST_F(DbaseRechazadoPrueba, ProvinciasQueNoSePuedenLeerNoSeImportan) {
    db->Ejecutar("INSERT INTO Provincias (CODIGO, NOMBRE) VALUES ('99', 'Existente')");
    const QByteArray antes = Huella({"Provincias"});
    const std::vector<CampoDbf> campos = {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}};
    const QString danado = QStringLiteral("El archivo ") +
                           QDir::toNativeSeparators(Dos(QStringLiteral("SDPROVIN.DBF"))) +
                           QStringLiteral(" está dañado: ");
    struct Caso {
        const char* caso;
        QByteArray bytes;
        QString mensaje;
    };
    const Caso casos[] = {
        // The names kept in the memo file SDPROVIN.DBT: the field holds their block numbers.
        {"memo",
         Dbf(0x83, {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'M', 10}},
             {{{"01", "         1"}}, {{"02", "         2"}}}),
         "El campo F_DENPCIA del archivo SDPROVIN.DBF es un campo memo, que no se puede leer."},
        // A code kept as a binary integer.
        {"binario",
         Dbf(0x03, {{"F_PCIA", 'I', 4}, {"F_DENPCIA", 'C', 30}},
             {{{QByteArray("\x01\x00\x00\x00", 4), "BUENOS AIRES"}}}),
         "El campo F_PCIA del archivo SDPROVIN.DBF es de tipo I, que no se puede leer."},
        // Records of 33 bytes under a header that says 35 (and counts four of the five): each
        // record after the first would be read two bytes further on than the one before.
        {"registro largo",
         Dbf(0x03, campos,
             {{{"01", "BUENOS AIRES"}},
              {{"02", "CATAMARCA"}},
              {{"03", "CHACO"}},
              {{"04", "CHUBUT"}},
              {{"05", "NEUQU\x90N"}}},
             4, 35),
         danado + "su encabezado declara registros de 35 bytes y sus campos ocupan 33."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        db->Ejecutar("DELETE FROM Provincias WHERE CODIGO <> '99'");  // each case from the start
        Grabar(QStringLiteral("SDPROVIN.DBF"), c.bytes);
        EXPECT_EQ(Importar(12, QStringLiteral("SDPROVIN.DBF")),
                  (QStringList{kPregunta, c.mensaje + kNadaImportado}));
        ASSERT_EQ(mensajes->mostrados.size(), 2u);
        EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Exclamacion);
        EXPECT_EQ(Huella({"Provincias"}), antes);
        EXPECT_EQ(ventana->windowTitle(), "Interface");
    }

    // A memo field that the provinces do not read: the file imports.
    Grabar(QStringLiteral("SDPROVIN.DBF"),
           Dbf(0x83, {{"F_PCIA", 'C', 2}, {"F_DENPCIA", 'C', 30}, {"F_NOTAS", 'M', 10}},
               {{{"06", "C\xA2rdoba", "         1"}}}));
    EXPECT_EQ(Importar(12, QStringLiteral("SDPROVIN.DBF")),
              (QStringList{kPregunta, "Importación finalizada"}));
    EXPECT_EQ(Filas("SELECT Codigo, Nombre FROM Provincias ORDER BY rowid"),
              (QStringList{"99|Existente", "06|Córdoba"}));
}

TEST_F(DbaseRechazadoPrueba, AsientosConUnCampoDeLargoCeroNoSeImportan) {
    // The year holds entry 40, imported from the same folder.
    Movim({Cabecera("40")});
    Asient({Renglon("40", "1101", "10", std::nullopt), Renglon("41", "1102", std::nullopt, "10"),
            Renglon("41", "1101", "10", std::nullopt)});
    Asisuj({});
    EXPECT_EQ(Importar(14, QStringLiteral("SDMOVIM.DBF")),
              (QStringList{kPregunta, "Importación finalizada"}));
    ASSERT_EQ(Filas("SELECT Asiento FROM AsiCabeza"), QStringList{"40"});
    const QByteArray antes = Huella({"AsiCabeza", "AsiReng", "Ocasionales"});

    // Entry 41 in a header file whose MONAS has width 0: its number would read as blank.
    std::vector<CampoDbf> campos = CamposMovim(Opcionales());
    campos[0].ancho = 0;
    Grabar(QStringLiteral("SDMOVIM.DBF"), Dbf(0x03, campos, {Cabecera("41")}));
    EXPECT_EQ(Importar(14, QStringLiteral("SDMOVIM.DBF")),
              (QStringList{kPregunta, QStringLiteral("El archivo ") +
                                          QDir::toNativeSeparators(Dos("SDMOVIM.DBF")) +
                                          QStringLiteral(" está dañado: el campo MONAS tiene "
                                                         "largo 0.") +
                                          kNadaImportado}));
    EXPECT_EQ(mensajes->mostrados[1].icono, Icono::Exclamacion);
    EXPECT_EQ(Huella({"AsiCabeza", "AsiReng", "Ocasionales"}), antes);
    EXPECT_EQ(ventana->windowTitle(), "Interface");
}
