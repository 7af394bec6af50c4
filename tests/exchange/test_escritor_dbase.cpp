// The dBASE writer: N and D fields formatted as the DOS systems read them (the record's bytes
// and the reader agree), values too wide or with characters the code page lacks refused naming
// the field, deletions, the header's count kept right, an interrupted append that leaves the old
// records readable, and a file with a production index refused.
#include <QFile>

#include "escritor_dbase.h"
#include "prueba_intercambio.h"

namespace {

class EscritorDbasePrueba : public IntercambioPrueba {
  protected:
    // NUMERO N(8,2), FECHA D, NOMBRE C(10), CANT N(5), TASA N(9,4); two records, the second
    // deleted.
    void Archivo(int idioma = 0x02) {
        EscribirDbf(Dos(QStringLiteral("PRUEBA.DBF")),
                    {{"NUMERO", 'N', 8, 2},
                     {"FECHA", 'D', 8},
                     {"NOMBRE", 'C', 10},
                     {"CANT", 'N', 5},
                     {"TASA", 'N', 9, 4}},
                    {{{"1.50", "20250101", "Uno", "1", "0.5000"}},
                     {{"2.00", "20250102", "Dos", "2", "0.2500"}, true}},
                    idioma);
    }
    std::unique_ptr<EscritorDbase> Abrir() { return EscritorDbase::Abrir(dos, "prueba.dbf"); }

    QByteArray Bytes() const {
        QFile f(Dos(QStringLiteral("PRUEBA.DBF")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The bytes of record `n` (from 0), deletion flag first.
    QByteArray Registro(int n) const {
        const QByteArray b = Bytes();
        const auto largoCabeza = static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9])
                                                                        << 8;
        const auto largo = static_cast<unsigned char>(b[10]) | static_cast<unsigned char>(b[11])
                                                                   << 8;
        return b.mid(largoCabeza + n * largo, largo);
    }
    int CuentaDelEncabezado() const {
        const QByteArray b = Bytes();
        return static_cast<unsigned char>(b[4]) | static_cast<unsigned char>(b[5]) << 8;
    }
    // The records as the reader sees them: "NUMERO|FECHA|NOMBRE|CANT|TASA".
    QStringList Leidos() const {
        auto t = TablaDbase::Abrir(dos, QStringLiteral("PRUEBA.DBF"));
        QStringList r;
        while (t->Siguiente()) {
            QStringList f;
            f << (t->EsNulo(0) ? "<null>" : QString::number(t->ImporteCampo(0)->Diezmilesimos()))
              << t->Fecha(1).toString(Qt::ISODate) << t->Texto(2) << t->Texto(3) << t->Texto(4);
            r << f.join(u'|');
        }
        return r;
    }
};

}  // namespace

TEST_F(EscritorDbasePrueba, NumerosYFechasComoLosLeeElSistemaDos) {
    Archivo();
    auto e = Abrir();
    RegistroDbase r = e->Nuevo();
    r.Monto(0, Importe::DesdeDiezmilesimos(123400))
        .Fecha(1, QDate(2024, 1, 31))
        .Texto(2, QStringLiteral("Año"))
        .Entero(3, 42)
        .Real(4, 1.0625);
    e->Agregar(r);
    RegistroDbase s = e->Nuevo();
    // Rounded to the field's decimals, half away from zero; a negative that rounds to zero
    // loses its sign; a number typed as text; blanks.
    s.Monto(0, Importe::DesdeDiezmilesimos(-12345)).Texto(3, QStringLiteral(" -7 ")).Blanco(4);
    e->Agregar(s);
    RegistroDbase t = e->Nuevo();
    t.Monto(0, Importe::DesdeDiezmilesimos(-49)).Entero(2, 123).Fecha(1, QDate());
    e->Agregar(t);
    e->Cerrar();

    EXPECT_EQ(Registro(2),
              QByteArray(" ") + "   12.34" + "20240131" + "A\xA4o       " + "   42" + "   1.0625");
    EXPECT_EQ(Registro(3),
              QByteArray(" ") + "   -1.23" + "        " + "          " + "   -7" + "         ");
    EXPECT_EQ(Registro(4).mid(1, 8), "    0.00");
    EXPECT_EQ(CuentaDelEncabezado(), 5);
    EXPECT_EQ(Leidos(),
              (QStringList{"15000|2025-01-01|Uno|1|0.5000", "123400|2024-01-31|Año|42|1.0625",
                           "-12300|||-7|", "0||123||"}));
}

TEST_F(EscritorDbasePrueba, ValoresQueNoCabenSeRechazanNombrandoElCampo) {
    Archivo();
    auto e = Abrir();
    RegistroDbase r = e->Nuevo();
    struct Caso {
        std::function<void()> fijar;
        const char* mensaje;
    };
    const std::vector<Caso> casos = {
        {[&] { r.Monto(0, Importe::DesdeDiezmilesimos(1000000000)); },
         "el campo NUMERO de PRUEBA.DBF admite 8 caracteres y el valor 100000.00 tiene 9"},
        {[&] { r.Entero(3, 123456); },
         "el campo CANT de PRUEBA.DBF admite 5 caracteres y el valor 123456 tiene 6"},
        {[&] { r.Texto(2, QStringLiteral("Once letras")); },
         "el campo NOMBRE de PRUEBA.DBF admite 10 caracteres y el valor \"Once letras\" tiene 11"},
        {[&] { r.Texto(2, QStringLiteral("10 €")); },
         "el campo NOMBRE de PRUEBA.DBF está en la página de códigos 850, que no tiene el "
         "carácter \"€\" del valor \"10 €\""},
        {[&] { r.Texto(0, QStringLiteral("12,50")); },
         "el campo NUMERO de PRUEBA.DBF es numérico y el valor \"12,50\" no es un número"},
        {[&] { r.Texto(1, QStringLiteral("31/01/2024")); },
         "el campo FECHA de PRUEBA.DBF es una fecha y el valor \"31/01/2024\" no lo es"},
        {[&] { r.Fecha(0, QDate(2024, 1, 31)); }, "el campo NUMERO de PRUEBA.DBF no es una fecha"},
    };
    for (const Caso& c : casos) {
        try {
            c.fijar();
            ADD_FAILURE() << "aceptado: " << c.mensaje;
        } catch (const ErrorValorDbase& ex) {
            EXPECT_EQ(ex.Mensaje(), QString::fromUtf8(c.mensaje));
        }
    }
    // Blanks at the end are the field's own padding; ten letters fit.
    r.Texto(2, QStringLiteral("Diez letra   "));
    e->Agregar(r);
    e->Cerrar();
    EXPECT_EQ(Leidos().last(), "<null>||Diez letra||");
    // In code page 1252 the euro exists.
    Archivo(0x03);
    auto w = Abrir();
    w->Agregar(w->Nuevo().Texto(2, QStringLiteral("10 €")));
    w->Cerrar();
    EXPECT_EQ(Registro(2).mid(17, 10), (QByteArray("10 \x80      ")));
}

TEST_F(EscritorDbasePrueba, BorrarMarcaYLaCuentaDelEncabezadoSigueAlArchivo) {
    Archivo();
    auto e = Abrir();
    e->Borrar(0);
    e->Agregar(e->Nuevo().Texto(2, QStringLiteral("Tres")));
    EXPECT_EQ(e->Registros(), 3);
    e->Cerrar();
    EXPECT_EQ(CuentaDelEncabezado(), 3);
    EXPECT_EQ(Registro(0).left(1), "*");
    EXPECT_EQ(Leidos(), QStringList{"<null>||Tres||"});
    // The end-of-file mark follows the last record.
    EXPECT_EQ(Bytes().right(1), "\x1A");
}

TEST_F(EscritorDbasePrueba, UnaInterrupcionDejaLegiblesLosRegistrosViejos) {
    Archivo();
    const QStringList antes = Leidos();
    {
        auto e = Abrir();
        e->Agregar(e->Nuevo().Texto(2, QStringLiteral("Confirmado")));
        e->Confirmar();
        e->Agregar(e->Nuevo().Texto(2, QStringLiteral("Perdido")));
        e->Agregar(e->Nuevo().Texto(2, QStringLiteral("Perdido 2")));
        // Closed without counting: as if the program had stopped here.
    }
    EXPECT_EQ(CuentaDelEncabezado(), 3);
    EXPECT_EQ(Leidos(), antes + QStringList{"<null>||Confirmado||"});
    // The next writer appends after the counted records.
    auto e = Abrir();
    e->Agregar(e->Nuevo().Texto(2, QStringLiteral("Siguiente")));
    e->Cerrar();
    EXPECT_EQ(Leidos(), antes + QStringList({"<null>||Confirmado||", "<null>||Siguiente||"}));
}

TEST_F(EscritorDbasePrueba, IndiceDeProduccionYArchivoQueNoEsta) {
    Archivo();
    {
        QFile f(Dos(QStringLiteral("PRUEBA.DBF")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(28);
        f.write("\x01", 1);
    }
    const QByteArray antes = Bytes();
    try {
        Abrir();
        ADD_FAILURE() << "abierto";
    } catch (const ErrorDbase& e) {
        EXPECT_EQ(e.Mensaje(),
                  "El archivo PRUEBA.DBF tiene un índice de producción (PRUEBA.MDX) "
                  "que quedaría desactualizado: no se graba en él.");
    }
    EXPECT_EQ(Bytes(), antes);
    // The reader still reads it.
    EXPECT_TRUE(TablaDbase::Abrir(dos, QStringLiteral("PRUEBA.DBF"))->IndiceProduccion());
    EXPECT_THROW(EscritorDbase::Abrir(dos, QStringLiteral("NOESTA.DBF")), ErrorDbase);
}
