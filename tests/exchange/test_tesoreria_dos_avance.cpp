// What the DOS treasury readers say while reading: each record with its key counts as the next
// one of the file's live records ("Importando registro 2 de 3 (Pase: 8)..."), a record without
// its key is passed over and not counted, and the current-account movements count only the
// records they take. The first step of a run and the last step of a file always show.
#include <QMutex>

#include "prueba_intercambio.h"
#include "tesoreria_dos.h"

namespace {

// A view that keeps every caption the run shows, in order.
class VistaTitulos : public VistaLecturaSilenciosa {
  public:
    void FijarTitulo(const QString& t) override {
        QMutexLocker bloqueo(&mutex_);
        titulos_ << t;
        VistaLecturaSilenciosa::FijarTitulo(t);
    }
    // The captions of the reading phase ("Importando ...").
    QStringList Lectura() const {
        QMutexLocker bloqueo(&mutex_);
        return titulos_.filter(QStringLiteral("Importando"));
    }

  private:
    mutable QMutex mutex_;
    QStringList titulos_;
};

// A file's fields written as "F_TC:C1 F_REC:N8 F_FECHA:D8" (name, type, width).
std::vector<CampoDbf> Campos(const char* texto, std::vector<QByteArray>& nombres) {
    std::vector<CampoDbf> campos;
    const QList<QByteArray> partes = QByteArray(texto).split(' ');
    nombres.assign(partes.size(), {});
    for (qsizetype i = 0; i < partes.size(); ++i) {
        const QList<QByteArray> p = partes[i].split(':');
        nombres[static_cast<size_t>(i)] = p[0];
        const char tipo = p[1][0];
        campos.push_back({nombres[static_cast<size_t>(i)].constData(), tipo, p[1].mid(1).toInt(),
                          tipo == 'N' && p.size() > 2 ? p[2].toInt() : 0});
    }
    return campos;
}

const char* const kAfcontad = "F_TC:C1 F_REC:N8 F_FECHA:D8 F_FECHREL:D8 F_DISP:C8";
const char* const kAfmovcon =
    "F_TC:C1 F_REC:N8 F_FECHA:D8 F_DISP:C8 F_CTAGTO:C8 F_LETRA:C1 F_NUMCOMP:N4 F_COMP:N8 "
    "F_CAMP:C1 F_GRAV:N14:2 F_NGREXE:N14:2 F_IVA:N14:2 F_TOTAL:N14:2 F_RETPER:N14:2 F_NE:C1 "
    "F_RP:C1 F_ASI:N7";
const char* const kAfctacon = "F_TC:C1 F_REC:N8 F_NOMBRE:C40 F_CUENTA:C8 F_CUIT:C13 F_CHEQUE:C10";
const char* const kAflow =
    "F_TC:C1 F_REC:N8 F_FECHEMI:D8 F_FECHREL:D8 F_DESC:C30 F_DISP:C8 F_RET1:C8 F_RET2:C8 "
    "F_CUENTA:C8 F_MONTO:N14:2 F_MONRE1:N14:2 F_MONRE2:N14:2 F_MONEDA:N1 F_NUMCHEQ:C10 "
    "F_BANCO:C20 F_INGEGR:C1";
const char* const kAffinan =
    "F_TC:C1 F_REC:N8 F_FECHEMI:D8 F_FECHREL:D8 F_DISP:C8 F_NRO:N4 F_CENCOS:C6 F_CAT:C3 "
    "F_BASE:C1 F_MONTO:N14:2 F_MONEDA:C1";
const char* const kSdfac =
    "F_CUENTA:C8 F_MONTO:N14:2 F_TAPLIC:C2 F_LAPLIC:C2 F_NUMAPL:N4 F_NAPLIC:N8 F_TICOM:C2 "
    "F_LCOMP:C2 F_NUMCOMP:N4 F_NCOMP:N8";

// Records of two leading fields (the rest blank).
std::vector<FilaDbf> Registros(const std::vector<std::pair<ValorDbf, ValorDbf>>& claves) {
    std::vector<FilaDbf> filas;
    for (const auto& [a, b] : claves) filas.push_back({{a, b}});
    return filas;
}

class AvanceTesoreriaDos : public IntercambioPrueba {
  protected:
    void Escribir(const char* archivo, const char* campos, const std::vector<FilaDbf>& filas) {
        std::vector<QByteArray> nombres;
        EscribirDbf(Dos(QString::fromLatin1(archivo)), Campos(campos, nombres), filas);
    }
    QStringList Leer(void (*lector)(MarcoLectura&, const QString&, const QString&),
                     const char* archivo) {
        VistaTitulos titulos;
        MarcoLectura marco(titulos, db);
        marco.FijarHoy(QDate(2025, 7, 1));
        lector(marco, Dos(QString::fromLatin1(archivo)), {});
        EXPECT_EQ(titulos.titulo, "Importación de datos");
        return titulos.Lectura();
    }
    void DefinirComprobantes() {
        db->Ejecutar(
            "INSERT INTO DefComp (Cobro, PAGO, Trans, CobroCo, PagoCo) VALUES ('RC', 'OP', 'TR', "
            "'CC', 'PC')");
        db->Ejecutar(
            "INSERT INTO AsiCabeza (Asiento, Fecha, TComp, LComp, BComp, NComp, Origen) VALUES "
            "(10, '2025-03-01', 'RC', '', 0, 5, 2), (12, '2025-03-01', 'TR', '', 0, 7, 2)");
    }
};

}  // namespace

TEST_F(AvanceTesoreriaDos, ContadoCuentaCabecerasYLineasPorSeparado) {
    Escribir("AFCONTAD.DBF", kAfcontad, Registros({{"C", "15"}, {"P", "8"}}));
    Escribir("AFMOVCON.DBF", kAfmovcon, Registros({{"C", "15"}, {"P", "8"}, {"C", "9"}}));
    Escribir("AFCTACON.DBF", kAfctacon, {});
    const QStringList titulos = Leer(ImportarContadoDOS, "AFMOVCON.DBF");
    EXPECT_TRUE(titulos.contains("Importando registro 2 de 2 (Pase: 8)..."))
        << titulos.join('\n').toStdString();
    ASSERT_FALSE(titulos.isEmpty());
    EXPECT_EQ(titulos.last(), "Importando registro 3 de 3 (Pase: 9)...");
}

TEST_F(AvanceTesoreriaDos, PrimerRegistroConClaveEsElPrimeroDeLosVigentes) {
    DefinirComprobantes();
    struct Caso {
        void (*lector)(MarcoLectura&, const QString&, const QString&);
        const char* archivo;
        const char* campos;
        std::vector<FilaDbf> filas;  // the first one lacks its key
        const char* primero;
    };
    const Caso casos[] = {
        {ImportarMovimientosCtaCteDOS, "AFLOW.DBF", kAflow,
         Registros({{"C", std::nullopt}, {"C", "5"}, {"T", "7"}}),
         "Importando registro 1 de 3 (Pase: 5)..."},
        {ImportarImputacionesFinancierasDOS, "AFFINAN.DBF", kAffinan,
         Registros({{"C", std::nullopt}, {"C", "5"}}), "Importando registro 1 de 2..."},
        {ImportarAplicacionesDOS, "SDFAC.DBF", kSdfac,
         Registros({{std::nullopt, "1.00"}, {"3101", "1.00"}}), "Importando movimiento 1 de 2..."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.archivo);
        Escribir(c.archivo, c.campos, c.filas);
        const QStringList titulos = Leer(c.lector, c.archivo);
        ASSERT_FALSE(titulos.isEmpty());
        EXPECT_EQ(titulos.first(), c.primero);
    }
}

TEST_F(AvanceTesoreriaDos, MovimientosCuentanSoloLosQueToman) {
    DefinirComprobantes();
    // "X" is no operation: read, counted as a record, not as one taken.
    Escribir("AFLOW.DBF", kAflow, Registros({{"C", "5"}, {"X", "9"}, {"T", "7"}}));
    const QStringList titulos = Leer(ImportarMovimientosCtaCteDOS, "AFLOW.DBF");
    ASSERT_FALSE(titulos.isEmpty());
    EXPECT_EQ(titulos.first(), "Importando registro 1 de 3 (Pase: 5)...");
    EXPECT_EQ(titulos.last(), "Importando registro 2 de 3 (Pase: 7)...");
    EXPECT_EQ(Filas("SELECT NumRec FROM FonCabeza ORDER BY rowid"), (QStringList{"5", "7"}));
}
