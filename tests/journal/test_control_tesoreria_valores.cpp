// The values the treasury controls write into their work table exactly as stored (Null, text,
// integer), from vouchers whose columns hold what the program itself never writes: Null dates,
// entries and amounts, operations and numbers stored as decimals or as text, texts
// with accented letters and characters beyond the basic plane, accounts with a non-breaking
// blank around them; and the order such texts take.
#include "prueba_controles.h"

#include "formato.h"

namespace {

// The tests share the vouchers that SetUp stores: each test runs one generator over them and
// compares the work table with complete lists of rows, so one more voucher, line or entry here can
// change the lists of several tests. The voucher numbers are all different (receipts 0, 1, 2, 3,
// 4, 7 and 11, cash vouchers 8, 9 and 10), which lets a row be traced back to its voucher by NComp
// alone.
class ValoresTesoreriaPrueba : public ControlesPrueba {
  protected:
    void SetUp() override {
        ControlesPrueba::SetUp();
        // The two codes differ only in the case of their letters. Folding the case of plain
        // letters leaves ó and Ó apart, so they stay two types; folding accented letters too would
        // make receipts and cash collections one type.
        db->Ejecutar("UPDATE DefComp SET Cobro = 'Cób', CobroCo = 'cÓB'");
        db->Ejecutar(
            "INSERT INTO TipoComp (Codigo, Nombre, Subdiario, AfectaIB, CtaCte, DH) VALUES "
            "('Cób', 'Cobro', '', 'N', '-', 2), ('cÓB', 'Cobro contado', '', 'N', '', 0)");
        // Must follow the update above, since the expected rows carry the accented codes and not
        // those the base fixture starts with.
        tipos = LeerTiposTesoreria(*db);
        const QString nbsp = QString(QChar(0x00A0));
        // The entry's account differs from the receipt's by a no-break space only: another
        // account, as the database takes it (trim() drops spaces only), so the voucher lost its
        // relation with the entry.
        Asiento(100, "Cób", "Ñandú" + nbsp, "2025-05-02", "Cobro", 1);
        Recibo(0, 1, 100, "Ñandú", P(10), "2025-05-02", 0, "Caja ñ");
        // A date beyond the basic plane, one after the surrogates' range, accented ones.
        Recibo(1, 2, 555, "2101", P(20), QString::fromUtf8("2025-\xF0\x9D\x84\x9E"), 2);
        // This date and the previous one tell code point order from UTF-16 order: U+1D11E starts
        // with the unit D834, which is below FF21, but as a code point it is the greater. The
        // expected lists put voucher 3 before voucher 2, so sorting these dates as plain QStrings
        // would fail.
        Recibo(1, 3, 555, "2101", P(30), QString::fromUtf8("2025-\xEF\xBC\xA1"), QVariant());
        Recibo(2, 4, QVariant(), "éxito", P(40), "2025-Ábril");
        // Null amounts and date; an operation and a number as decimals, as text.
        db->Ejecutar(
            "INSERT INTO FonCabeza (Asiento, TOper, NumRec, Fecha, CuentaDisp, CuentaDest, "
            "ImpDisp, ImpRet1, ImpRet2, Moneda) VALUES (NULL, 2, 11, NULL, '1101', '2102', "
            "NULL, NULL, 5, 'x'), (100.5, 0.6, 7.9, '2025-05-02', '1101', '2103', 1, 2, 3, 1), "
            "(556, '1x', ' 12a', 'abril', '1101', '2104', 10, 0, 0, 0)");
        // Cash vouchers: one with Null date, one whose operation is a decimal
        // (its lines are those of the operation's integer part), accented dates and accounts.
        db->Ejecutar(
            "INSERT INTO FonContado (TOper, NumRec, Fecha, CuentaDisp) VALUES (1, 8, NULL, "
            "'1101'), (0.4, 9, '2025-05-02', '1101'), (1, 10, 'Ábril', 'Caja ñ')");
        // The two controls reach this entry by different ways: the voucher control through the
        // Asiento of the line below, the automatic entries control through the 000009 that opens
        // the description.
        Asiento(600, "cÓB", "4101", "2025-05-02", "000009-Caja");
        LineaContado(0, 9, 600, "Gasto ñ", P(1));
        // An entry stored as a decimal and as text.
        db->Ejecutar(
            "INSERT INTO FonMovCon (TOper, NumRec, Asiento, Fecha, CuentaDisp, CuentaGto, Total) "
            "VALUES (0, 9, 605.5, '2025-05-02', '1101', '4102', NULL), (1, 10, 'x12', "
            "'2025-05-02', 'Caja ñ', 'Útil', 7)");
    }
    // Every column of every row as SQL literals, in the listing's order.
    QStringList Literales(const QStringList& columnas) {
        // quote() keeps the stored type visible: text comes in quotes, integers bare and Null as
        // the word NULL, so '600' and 600 do not pass for each other. As it turns Null into text,
        // a Null column does not make the whole concatenation Null.
        QStringList q;
        for (const QString& c : columnas) q << "quote(" + c + ")";
        return Informe(q.join(" || ' ' || "));
    }
    TiposTesoreria tipos;
};

// The expected rows are single strings, so this order of columns has to match the order of the
// literals in them.
const QStringList kColumnasComprobantes{"TOper",      "Fecha",      "TComp", "NComp",
                                        "CuentaDisp", "CuentaDest", "Monto", "Asiento"};

}  // namespace

// Stored values are read as numbers in more than one way: operation 0.6 counts as 1 (a payment)
// and entry 605.5 as 606, but number 7.9 as 7. Texts such as '1x', ' 12a' and 'x12' read as 0,
// hence the collection number 0 and the entry "0 - Asiento Inexistente". The amount adds the three
// stored ones with Null as zero: 1 + 2 + 3 gives 6, and Null, Null and 5 give 5.
TEST_F(ValoresTesoreriaPrueba, ComprobantesEnCadaOrden) {
    struct Caso {
        OrdenControl orden;
        // True drops just the row of entry 600, the one line whose entry is found, and leaves 10
        // of the 11 rows.
        bool soloProblemas;
        QStringList filas;
    };
    // By date, the empty one comes first and 'abril' precedes 'Ábril', as code points and not a
    // language's alphabet decide. By voucher, the type goes before the number, and numbers compare
    // as numbers: TR 4 precedes TR 11. 'cÓB' precedes 'Cób' because c and C count as equal and Ó
    // has a lower code than ó.
    const Caso casos[] = {
        {OrdenControl::Fecha,
         false,
         {
             "'P' '' 'PC' 8 '' '' 0 'Error: Este comp. contado no tiene imputaciones'",
             "'T' '' 'TR' 11 '1101' '2102' 5 'Error: El número de asiento es nulo'",
             "'C' '2025-05-02' 'cÓB' 9 '1101' 'Gasto ñ' 10000 '600'",
             "'C' '2025-05-02' 'cÓB' 9 '1101' '4102' 0 '606 - Asiento Inexistente'",
             "'C' '2025-05-02' 'Cób' 1 'Caja ñ' 'Ñandú' 100000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '2025-05-02' 'PA' 7 '1101' '2103' 6 'Error: el comprobante perdió la relación "
             "con el asiento'",
             "'T' '2025-Ábril' 'TR' 4 '1101' 'éxito' 400000 'Error: El número de asiento es nulo'",
             "'P' '2025-\uFF21' 'PA' 3 '1101' '2101' 300000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '2025-\U0001D11E' 'PA' 2 '1101' '2101' 200000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'C' 'abril' 'Cób' 0 '1101' '2104' 10 'Error: el comprobante perdió la relación con "
             "el asiento'",
             "'P' 'Ábril' 'PC' 10 'Caja ñ' 'Útil' 7 '0 - Asiento Inexistente'",
         }},
        {OrdenControl::Comprobante,
         false,
         {
             "'C' '2025-05-02' 'cÓB' 9 '1101' 'Gasto ñ' 10000 '600'",
             "'C' '2025-05-02' 'cÓB' 9 '1101' '4102' 0 '606 - Asiento Inexistente'",
             "'C' 'abril' 'Cób' 0 '1101' '2104' 10 'Error: el comprobante perdió la relación con "
             "el asiento'",
             "'C' '2025-05-02' 'Cób' 1 'Caja ñ' 'Ñandú' 100000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '2025-\U0001D11E' 'PA' 2 '1101' '2101' 200000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '2025-\uFF21' 'PA' 3 '1101' '2101' 300000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '2025-05-02' 'PA' 7 '1101' '2103' 6 'Error: el comprobante perdió la relación "
             "con el asiento'",
             "'P' '' 'PC' 8 '' '' 0 'Error: Este comp. contado no tiene imputaciones'",
             "'P' 'Ábril' 'PC' 10 'Caja ñ' 'Útil' 7 '0 - Asiento Inexistente'",
             "'T' '2025-Ábril' 'TR' 4 '1101' 'éxito' 400000 'Error: El número de asiento es nulo'",
             "'T' '' 'TR' 11 '1101' '2102' 5 'Error: El número de asiento es nulo'",
         }},
        {OrdenControl::Asiento,
         false,
         {
             "'T' '' 'TR' 11 '1101' '2102' 5 'Error: El número de asiento es nulo'",
             "'P' '2025-05-02' 'PA' 7 '1101' '2103' 6 'Error: el comprobante perdió la relación "
             "con el asiento'",
             "'T' '2025-Ábril' 'TR' 4 '1101' 'éxito' 400000 'Error: El número de asiento es nulo'",
             "'P' '2025-\uFF21' 'PA' 3 '1101' '2101' 300000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '2025-\U0001D11E' 'PA' 2 '1101' '2101' 200000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'C' 'abril' 'Cób' 0 '1101' '2104' 10 'Error: el comprobante perdió la relación con "
             "el asiento'",
             "'C' '2025-05-02' 'Cób' 1 'Caja ñ' 'Ñandú' 100000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '' 'PC' 8 '' '' 0 'Error: Este comp. contado no tiene imputaciones'",
             "'P' 'Ábril' 'PC' 10 'Caja ñ' 'Útil' 7 '0 - Asiento Inexistente'",
             "'C' '2025-05-02' 'cÓB' 9 '1101' 'Gasto ñ' 10000 '600'",
             "'C' '2025-05-02' 'cÓB' 9 '1101' '4102' 0 '606 - Asiento Inexistente'",
         }},
        {OrdenControl::Asiento,
         true,
         {
             "'T' '' 'TR' 11 '1101' '2102' 5 'Error: El número de asiento es nulo'",
             "'P' '2025-05-02' 'PA' 7 '1101' '2103' 6 'Error: el comprobante perdió la relación "
             "con el asiento'",
             "'T' '2025-Ábril' 'TR' 4 '1101' 'éxito' 400000 'Error: El número de asiento es nulo'",
             "'P' '2025-\uFF21' 'PA' 3 '1101' '2101' 300000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '2025-\U0001D11E' 'PA' 2 '1101' '2101' 200000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'C' 'abril' 'Cób' 0 '1101' '2104' 10 'Error: el comprobante perdió la relación con "
             "el asiento'",
             "'C' '2025-05-02' 'Cób' 1 'Caja ñ' 'Ñandú' 100000 'Error: el comprobante perdió la "
             "relación con el asiento'",
             "'P' '' 'PC' 8 '' '' 0 'Error: Este comp. contado no tiene imputaciones'",
             "'P' 'Ábril' 'PC' 10 'Caja ñ' 'Útil' 7 '0 - Asiento Inexistente'",
             "'C' '2025-05-02' 'cÓB' 9 '1101' '4102' 0 '606 - Asiento Inexistente'",
         }},
    };
    // By entry, the findings without an entry number come first, receipts before cash vouchers,
    // and then the numbers 0, 600 and 606 ascend. Each run must leave only its own rows in the
    // work table, since the lists are complete.
    for (const Caso& c : casos) {
        ASSERT_EQ(GenerarControlComprobantes(*db, {}, tipos, c.soloProblemas, c.orden, Siempre()),
                  ResultadoControl::Listo);
        // All cases fail at this same line, so the message adds the order and the flag to tell
        // which one it was.
        EXPECT_EQ(Literales(kColumnasComprobantes), c.filas)
            << static_cast<int>(c.orden) << " " << c.soloProblemas;
    }
}

TEST_F(ValoresTesoreriaPrueba, ComprobantesDeUnaCuentaConLetrasAcentuadas) {
    SeleccionTesoreria s;
    // Both ends belong to the range, so equal ends select one account. Cash vouchers 8 and 9 are
    // absent instead of being listed as without lines, because their own account, 1101, is outside
    // the range too.
    s.cuentaD = s.cuentaH = "Caja ñ";
    ASSERT_EQ(GenerarControlComprobantes(*db, s, tipos, false, OrdenControl::Fecha, Siempre()),
              ResultadoControl::Listo);
    EXPECT_EQ(Literales(kColumnasComprobantes),
              (QStringList{
                  "'C' '2025-05-02' 'Cób' 1 'Caja ñ' 'Ñandú' 100000 'Error: el comprobante "
                  "perdió la relación con el asiento'",
                  "'P' 'Ábril' 'PC' 10 'Caja ñ' 'Útil' 7 '0 - Asiento Inexistente'",
              }));
}

TEST_F(ValoresTesoreriaPrueba, MovimientosRegistrados) {
    ASSERT_EQ(GenerarMovimientosRegistrados(*db, {}, tipos, Siempre()), ResultadoControl::Listo);
    // Moneda is 'P' for 0, Null and the text 'x', 'S' for 1 and 2, and empty for cash vouchers.
    // Voucher 8 has no lines and is left out; voucher 9 has two and gives one row, with the first
    // stored.
    EXPECT_EQ(Literales({"Fecha", "TOper", "TComp", "NComp", "CuentaDisp", "CuentaDest", "Moneda",
                         "Monto"}),
              (QStringList{
                  "'' 'T' 'TR' 11 '1101' '2102' 'P' 5",
                  "'2025-05-02' 'C' 'cÓB' 9 '1101' 'Gasto ñ' '' 10000",
                  "'2025-05-02' 'C' 'Cób' 1 'Caja ñ' 'Ñandú' 'P' 100000",
                  "'2025-05-02' 'P' 'PA' 7 '1101' '2103' 'S' 6",
                  "'2025-Ábril' 'T' 'TR' 4 '1101' 'éxito' 'P' 400000",
                  "'2025-\uFF21' 'P' 'PA' 3 '1101' '2101' 'P' 300000",
                  "'2025-\U0001D11E' 'P' 'PA' 2 '1101' '2101' 'S' 200000",
                  "'abril' 'C' 'Cób' 0 '1101' '2104' 'P' 10",
                  "'Ábril' 'P' 'PC' 10 'Caja ñ' 'Útil' '' 7",
              }));
}

TEST_F(ValoresTesoreriaPrueba, AsientosAutomaticos) {
    ASSERT_EQ(
        GenerarControlAsientosAutomaticos(*db, {}, tipos, false, OrdenControl::Asiento, Siempre()),
        ResultadoControl::Listo);
    // CuentaDisp and Monto stay Null in this control. Entry 100 is expected to find receipt 1,
    // although the voucher control reports that receipt as having lost its entry. Entry 600 is the
    // reverse: the voucher control lists it under voucher 9, but from the entry's side that
    // voucher, stored with operation 0.4, is not found. NComp still shows the 9 read from the
    // description.
    EXPECT_EQ(Literales({"Asiento", "TOper", "Fecha", "TComp", "NComp", "CuentaDisp", "CuentaDest",
                         "Monto", "Obs"}),
              (QStringList{
                  "100 'C' '2025-05-02' 'Cób' 1 NULL 'Ñandú\u00A0' NULL 'OK'",
                  "600 'C' '2025-05-02' 'cÓB' 9 NULL '4101' NULL 'Error: el asiento perdió la "
                  "relación con el comprobante'",
              }));
}
