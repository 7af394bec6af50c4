// The dBASE reader on files written by shapelib: deleted records, blank fields, the code page of
// the language-driver byte, numbers and dates from the field text, names without regard to
// case, damaged headers refused, and nothing written into the folder.
#include <QDirIterator>
#include <QFileInfo>

#include "pagina_codigos.h"
#include "prueba_intercambio.h"
#include "tabla_dbase.h"

namespace {

class TablaDbasePrueba : public IntercambioPrueba {
  protected:
    // SDPLAN with three records, the second deleted; a blank name and a code-page 850 "Ñ".
    void Plan(const QString& nombre = QStringLiteral("SDPLAN.DBF"), int idioma = 0x02) {
        EscribirDbf(Dos(nombre), {{"PLNROCTA", 'C', 8}, {"PLNOMBRE", 'C', 40}, {"PLTIPO", 'N', 1}},
                    {{{"1101", "Caja y Bancos", "1"}},
                     {{"1102", "Borrada", "1"}, true},
                     {{"1103", std::nullopt, std::nullopt}},
                     {{"1104", QByteArray("COMPA\xA5IA S.A."), "3"}}},
                    idioma);
    }

    static QStringList Leer(TablaDbase& t, int campo) {
        QStringList r;
        while (t.Siguiente()) r << (t.EsNulo(campo) ? QStringLiteral("<null>") : t.Texto(campo));
        return r;
    }

    // Every file of the folder with its size and time, to tell that reading wrote nothing.
    QStringList Carpeta() const {
        QStringList r;
        QDirIterator it(dos, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            r << QStringLiteral("%1 %2 %3")
                     .arg(fi.fileName())
                     .arg(fi.size())
                     .arg(fi.lastModified().toMSecsSinceEpoch());
        }
        r.sort();
        return r;
    }
};

}  // namespace

TEST_F(TablaDbasePrueba, BorradosFueraBlancosNulosYTextoDeSuPagina) {
    Plan();
    auto t = TablaDbase::Abrir(dos, QStringLiteral("SDPLAN.DBF"));
    EXPECT_EQ(t->Registros(), 4);
    EXPECT_EQ(t->RegistrosVigentes(), 3);
    EXPECT_EQ(t->Pagina(), 850);
    EXPECT_TRUE(t->IdiomaReconocido());
    EXPECT_EQ(t->NombresCampos(), (QStringList{"PLNROCTA", "PLNOMBRE", "PLTIPO"}));
    EXPECT_EQ(Leer(*t, t->Campo(QStringLiteral("plnombre"))),
              (QStringList{"Caja y Bancos", "<null>", "COMPAÑIA S.A."}));
    // Positions in the file: the deleted record is passed over.
    auto u = TablaDbase::Abrir(Dos(QStringLiteral("SDPLAN.DBF")));
    std::vector<int> posiciones;
    while (u->Siguiente()) posiciones.push_back(u->Registro());
    EXPECT_EQ(posiciones, (std::vector<int>{0, 2, 3}));
}

TEST_F(TablaDbasePrueba, NombreSinDistinguirMayusculasNiExtension) {
    Plan(QStringLiteral("SdPlan.Dbf"));
    const QStringList antes = Carpeta();
    auto t = TablaDbase::Abrir(dos, QStringLiteral("SDPLAN.DBF"));
    EXPECT_EQ(QFileInfo(t->Ruta()).fileName(), "SdPlan.Dbf");
    EXPECT_EQ(t->Nombre(), "SdPlan.Dbf");
    EXPECT_EQ(Leer(*t, 0), (QStringList{"1101", "1103", "1104"}));
    EXPECT_TRUE(TablaDbase::Existe(dos, QStringLiteral("sdplan.DBF")));
    EXPECT_FALSE(TablaDbase::Existe(dos, QStringLiteral("SDPLANR.DBF")));
    EXPECT_FALSE(t->TieneCampo(QStringLiteral("PLREFLEJO")));
    t.reset();
    // Read-only: no index, no code-page file, the file itself untouched.
    EXPECT_EQ(Carpeta(), antes);
}

TEST_F(TablaDbasePrueba, PaginaDelByteDeIdioma) {
    struct Caso {
        int idioma;
        int pagina;
        bool reconocido;
        QString texto;  // the bytes 0xA5 0xB5 0xD1
    };
    const Caso casos[] = {
        {0x02, 850, true, QStringLiteral("ÑÁÐ")},  {0x00, 850, true, QStringLiteral("ÑÁÐ")},
        {0x14, 850, true, QStringLiteral("ÑÁÐ")},  // Spanish DOS, 850
        {0x01, 437, true, QStringLiteral("Ñ╡╤")},  {0x03, 1252, true, QStringLiteral("¥µÑ")},
        {0x57, 1252, true, QStringLiteral("¥µÑ")},  // as shapelib writes by default
        {0x64, 850, false, QStringLiteral("ÑÁÐ")},  // Eastern European DOS: read as 850
    };
    for (const Caso& c : casos) {
        EscribirDbf(Dos(QStringLiteral("X.DBF")), {{"T", 'C', 3}}, {{{QByteArray("\xA5\xB5\xD1")}}},
                    c.idioma);
        auto t = TablaDbase::Abrir(Dos(QStringLiteral("X.DBF")));
        SCOPED_TRACE(c.idioma);
        EXPECT_EQ(t->ByteIdioma(), c.idioma);
        EXPECT_EQ(t->Pagina(), c.pagina);
        EXPECT_EQ(t->IdiomaReconocido(), c.reconocido);
        ASSERT_TRUE(t->Siguiente());
        EXPECT_EQ(t->Texto(0), c.texto);
    }
    // And back, for the writers.
    EXPECT_EQ(PaginaCodigos::De(850).Bytes(u"Año €"), QByteArray("A\xA4o ?"));
    EXPECT_EQ(ByteIdiomaDePagina(850), 0x02);
}

TEST_F(TablaDbasePrueba, NumerosYFechasDelTextoDelCampo) {
    EscribirDbf(Dos(QStringLiteral("N.DBF")),
                {{"IMPORTE", 'N', 14, 4}, {"FECHA", 'D', 8}, {"TEXTO", 'C', 10}},
                {{{"1234.5678", "20250131", "12"}},
                 {{"-0.5", "00000000", "7.6"}},
                 {{std::nullopt, std::nullopt, "A"}},
                 {{"**************", "20251341", std::nullopt}},
                 {{"12.34567", "2025013", "-3"}}});
    auto t = TablaDbase::Abrir(Dos(QStringLiteral("N.DBF")));
    ASSERT_TRUE(t->Siguiente());
    EXPECT_EQ(t->ImporteCampo(0)->Diezmilesimos(), 12345678);
    EXPECT_EQ(t->Fecha(1), QDate(2025, 1, 31));
    EXPECT_EQ(t->Entero(2), 12);
    ASSERT_TRUE(t->Siguiente());
    EXPECT_EQ(t->ImporteCampo(0)->Diezmilesimos(), -5000);
    EXPECT_EQ(t->Entero(0), -1);  // half away from zero
    EXPECT_TRUE(t->EsNulo(1));
    EXPECT_FALSE(t->Fecha(1).isValid());
    EXPECT_DOUBLE_EQ(*t->Numero(2), 7.6);
    ASSERT_TRUE(t->Siguiente());
    EXPECT_FALSE(t->ImporteCampo(0).has_value());
    EXPECT_FALSE(t->Numero(0).has_value());
    EXPECT_TRUE(t->EsNulo(1));
    ASSERT_TRUE(t->Siguiente());
    EXPECT_TRUE(t->EsNulo(0));  // shapelib's Null of a number
    EXPECT_FALSE(t->EsNulo(1));
    EXPECT_FALSE(t->EsFecha(1));  // a month 13
    ASSERT_TRUE(t->Siguiente());
    EXPECT_EQ(t->ImporteCampo(0)->Diezmilesimos(), 123457);  // the fifth decimal rounded
    EXPECT_FALSE(t->EsFecha(1));
    EXPECT_EQ(t->Entero(2), -3);
    // A text that is no number is refused, naming field, record and file.
    ASSERT_TRUE(t->Siguiente() == false);
    auto u = TablaDbase::Abrir(Dos(QStringLiteral("N.DBF")));
    ASSERT_TRUE(u->Siguiente());
    ASSERT_TRUE(u->Siguiente());
    ASSERT_TRUE(u->Siguiente());
    try {
        u->Entero(2);
        FAIL() << "sin rechazo";
    } catch (const ErrorDbase& e) {
        EXPECT_EQ(e.Mensaje(),
                  "El campo TEXTO del registro 3 del archivo N.DBF no es un número: \"A\"");
    }
}

TEST_F(TablaDbasePrueba, CamposQueFaltanYArchivosQueNoEstan) {
    Plan();
    auto t = TablaDbase::Abrir(Dos(QStringLiteral("SDPLAN.DBF")));
    try {
        t->Campo(QStringLiteral("PLSUMAR"));
        FAIL() << "sin rechazo";
    } catch (const ErrorDbase& e) {
        EXPECT_EQ(e.Mensaje(), "El archivo SDPLAN.DBF no tiene el campo PLSUMAR");
    }
    try {
        TablaDbase::Abrir(dos, QStringLiteral("SDASIENT.DBF"));
        FAIL() << "sin rechazo";
    } catch (const ErrorDbase& e) {
        EXPECT_EQ(e.Mensaje(), QStringLiteral("No se encontró el archivo SDASIENT.DBF en la "
                                              "carpeta ") +
                                   QDir::toNativeSeparators(dos));
    }
}

TEST_F(TablaDbasePrueba, EncabezadosDaniadosSeRechazanNombrandoElArchivo) {
    const QString ruta = Dos(QStringLiteral("SDPLAN.DBF"));
    auto rechazo = [&]() -> QString {
        try {
            TablaDbase::Abrir(ruta);
        } catch (const ErrorDbase& e) {
            return e.Mensaje();
        }
        return QStringLiteral("<abierto>");
    };
    auto parchar = [&](int posicion, QByteArray bytes) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(posicion);
        f.write(bytes);
    };
    const QString prefijo = QStringLiteral("El archivo ") + QDir::toNativeSeparators(ruta) +
                            QStringLiteral(" está dañado: ");
    // More records in the header than the file holds.
    Plan();
    parchar(4, QByteArray("\x90\x01\x00\x00", 4));
    EXPECT_EQ(rechazo(),
              prefijo + "su encabezado declara 400 registros y el archivo no los contiene.");
    // A file cut short inside its last record.
    Plan();
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() - 10));
    }
    EXPECT_EQ(rechazo(),
              prefijo + "su encabezado declara 4 registros y el archivo no los contiene.");
    // A field wider than the record: the record length shrunk below the fields'.
    Plan();
    parchar(10, QByteArray("\x14\x00", 2));
    EXPECT_EQ(rechazo(), prefijo + "el campo PLNOMBRE no cabe en el largo de su registro.");
    // A field without a name (its descriptor's name bytes blank) is named by its place.
    Plan();
    parchar(32 + 32, QByteArray(11, '\0'));
    parchar(32 + 32 + 16, QByteArray(1, '\0'));
    EXPECT_EQ(rechazo(), prefijo + "el campo número 2 (sin nombre) tiene largo 0.");
    // A header length that stops before the last field's descriptor: the field would be lost
    // and the records read from inside the descriptors.
    Plan();
    parchar(8, QByteArray("\x61\x00", 2));
    EXPECT_EQ(rechazo(), prefijo +
                             "su encabezado declara registros de 50 bytes y sus campos "
                             "ocupan 49.");
    // Not a dBASE file at all.
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("hola");
    }
    EXPECT_EQ(rechazo(), prefijo + "no tiene el encabezado de un archivo dBASE.");
}

TEST_F(TablaDbasePrueba, ImporteDeTextoDecimal) {
    struct Caso {
        const char* texto;
        std::optional<long long> diezmilesimos;
    };
    const Caso casos[] = {
        {"0", 0},
        {"  12.5 ", 125000},
        {"-12.5", -125000},
        {"- 12.5", -125000},
        {".25", 2500},
        {"7.", 70000},
        {"1.00005", 10001},
        {"-1.00005", -10001},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1,5", std::nullopt},
        {"1e3", std::nullopt},
        {"12 3", std::nullopt},
        {"922337203685477.5807", 9223372036854775807LL},
        {"922337203685477.5808", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto i = ImporteDeTextoDecimal(c.texto);
        ASSERT_EQ(i.has_value(), c.diezmilesimos.has_value());
        if (i) {
            EXPECT_EQ(i->Diezmilesimos(), *c.diezmilesimos);
        }
    }
}
