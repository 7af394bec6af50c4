// Times Spoolex's print run on a large generated ledger print file: the header capture, pass 1
// (numbering and measuring into WRITE.TXT) and pass 2 (the ledger's pages through WRITE2.TXT),
// with a plain copy of the same file as the floor that reading and writing it costs.
//
//   tallyra-bench-spoolex [--renglones N] [--cuentas N] [--carpeta DIR]
//
// Target: both passes under 5 s for 1,000,000 lines of 20,000 accounts.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "archivo_matricial.h"
#include "cifras_bench.h"

namespace {

// Milliseconds come in and seconds with three decimals go out, so no precision is lost: 1234 gives
// "1.234 s".
QString Segundos(qint64 ms) {
    return QString::number(double(ms) / 1000.0, 'f', 3) + QStringLiteral(" s");
}

// One figure beside its floor (the same bytes copied once) and their ratio.
void Cifra(const QString& que, qint64 ms, qint64 msPiso) {
    Salida(QStringLiteral("%1: %2; copia simple del archivo: %3; razón %4")
               .arg(que, Segundos(ms), Segundos(msPiso), bench::Razon(ms, msPiso)));
}

// Takes a figure already in MiB. The overload below takes bytes, so the type of the argument
// decides which unit is assumed; pass a byte count as qint64, not as double.
QString Megas(double mb) {
    return QString::number(mb, 'f', 1) + QStringLiteral(" MiB");
}

// 1,572,864 bytes give "1.5 MiB".
QString Megas(qint64 bytes) {
    return Megas(double(bytes) / (1024.0 * 1024.0));
}

// A ledger print file as the ledger's text export writes it: five header lines, then per
// account a title line, its movements and the "SALDO FINAL:" line. Account lengths vary
// (pairs that add up to twice the mean) so that some accounts fill more than a page.
bool GenerarMayor(const QString& ruta, qint64 renglones, int cuentas) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray buf;
    // The buffer has room for 2 MiB but is written out once it passes 1 MiB, so appending a line
    // does not normally make it grow. truncate(0) empties it and keeps the memory for the next
    // batch.
    buf.reserve(1 << 21);
    auto renglon = [&](const QByteArray& r) {
        buf += r;
        buf += "\r\n";
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.truncate(0);
        }
    };
    // Neighbouring literals join, so this list has five elements, the last one an empty line. Its
    // size is taken off the line count below, so a line added here shortens the body and not the
    // file.
    const QList<QByteArray> encabezado = {
        "EMPRESA DE PRUEBA S.A.                                    LIBRO MAYOR GENERAL",
        "Ejercicio: 01/01/2024 al 31/12/2024         Desde cuenta: 1.1.01.001   Hasta cuenta: "
        "9.9.99.999",
        "Fecha       Asiento  Comprobante        Detalle                                      "
        "        Debe           Haber           Saldo",
        QByteArray(170, '-'), QByteArray()};
    for (const QByteArray& h : encabezado) renglon(h);

    // With the defaults the body is 1,000,000 - 5 = 999,995 lines and the mean is 999,995 / 20,000
    // = 49, rounded down.
    const qint64 cuerpo = renglones - encabezado.size();
    const qint64 media = cuerpo / cuentas;
    quint32 semilla = 12345;
    qint64 escritos = 0;
    qint64 saldo = 0;
    qint64 largoPar = 0;
    for (int c = 0; c < cuentas; ++c) {
        qint64 largo;
        if (c % 2 == 0) {
            // A fixed seed and unsigned arithmetic, which wraps by definition, give the same file
            // on each run with the same arguments, so timings can be compared between runs.
            semilla = semilla * 1103515245u + 12345u;
            // For a mean of 49, d runs from 0 to 45: the even account gets 4 to 49 lines and the
            // odd one after it 49 to 94, 98 between the two. The max keeps the divisor at 1 or
            // more when the mean is 3 or less.
            const qint64 d = qint64((semilla >> 16) % quint32(std::max<qint64>(1, media - 3)));
            largo = media - d;
            largoPar = media + d;
        } else {
            largo = largoPar;
        }
        // The last account takes the lines still owed, including what the rounded-down mean left
        // over. With the defaults that is 19,995 lines on top of its own 49 to 94, so it is by far
        // the longest account of the file.
        if (c == cuentas - 1) largo = cuerpo - escritos;
        // Two lines are the least an account can have, its title and its closing balance; the
        // movement loop then runs zero times.
        largo = std::max<qint64>(largo, 2);
        const QByteArray numero = QByteArray::number(1000000 + c);
        renglon("Cuenta: " + numero + "   Cuenta numero " + numero + " de la empresa");
        for (qint64 i = 0; i < largo - 2; ++i) {
            // Amounts are in hundredths, from 0 to 9,999,999, and depend only on the account and
            // the movement.
            const qint64 importe = (c * 7919 + i * 104729) % 10000000;
            saldo += importe;
            QByteArray r = "15/03/2024  " + QByteArray::number(1000000 + i).right(7) +
                           "  FA A 0001-" + QByteArray::number(10000000 + c).right(8) +
                           "  Detalle del movimiento de la cuenta " + numero;
            r = r.leftJustified(112, ' ');
            // Adding 100 and keeping the last two digits pads the hundredths with a zero: 12305
            // gives 123, then 105 cut to "05", so "123,05".
            r += QByteArray::number(importe / 100) + "," +
                 QByteArray::number(100 + importe % 100).right(2);
            r = r.leftJustified(150, ' ');
            r += QByteArray::number(saldo / 100).rightJustified(16, ' ') + ",00";
            renglon(r);
        }
        renglon("                                                     SALDO FINAL: " +
                QByteArray::number(saldo / 100) + ",00");
        // largo includes the title and closing lines, so escritos stays comparable with cuerpo
        // when the last account is sized.
        escritos += largo;
    }
    // Writes the tail that did not reach the 1 MiB mark; a small file is written entirely here.
    f.write(buf);
    return f.error() == QFileDevice::NoError;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opciones;
    opciones.addOption({QStringLiteral("renglones"), QStringLiteral("Lineas del archivo."),
                        QStringLiteral("N"), QStringLiteral("1000000")});
    opciones.addOption({QStringLiteral("cuentas"), QStringLiteral("Cuentas del mayor."),
                        QStringLiteral("N"), QStringLiteral("20000")});
    opciones.addOption(
        {QStringLiteral("carpeta"), QStringLiteral("Carpeta de trabajo."), QStringLiteral("DIR")});
    opciones.addHelpOption();
    opciones.process(app);
    const qint64 renglones = opciones.value(QStringLiteral("renglones")).toLongLong();
    const int cuentas = opciones.value(QStringLiteral("cuentas")).toInt();
    // Text that is not a number converts to 0 and ends up here too. The test for cuentas comes
    // before the division, which would otherwise divide by zero.
    if (renglones < 10 || cuentas < 1 || renglones / cuentas < 3) {
        Salida(QStringLiteral("renglones o cuentas fuera de rango"));
        return 2;
    }

    // Declared at this level so that the temporary folder lasts until main returns; its destructor
    // then deletes it with the files inside. With --carpeta it stays null and the generated files
    // are left in place.
    std::unique_ptr<QTemporaryDir> temporal;
    QString carpeta = opciones.value(QStringLiteral("carpeta"));
    if (carpeta.isEmpty()) {
        temporal = std::make_unique<QTemporaryDir>();
        carpeta = temporal->path();
    }
    QDir().mkpath(carpeta);
    const QString origen = QDir(carpeta).filePath(QStringLiteral("MAYOR.TXT BENCH"));
    if (!GenerarMayor(origen, renglones, cuentas)) {
        Salida(QStringLiteral("no se pudo generar ") + origen);
        return 1;
    }
    Salida(QStringLiteral("archivo: %1 renglones, %2 cuentas, %3")
               .arg(renglones)
               .arg(cuentas)
               .arg(Megas(QFileInfo(origen).size())));

    const Paginacion p{66, 5, 6, false};
    QElapsedTimer reloj;

    // The floor: the same bytes read and written once.
    const QString copia = QDir(carpeta).filePath(QStringLiteral("copia.txt"));
    reloj.start();
    // QFile::copy does not overwrite, so a copy left by an interrupted run would make it fail at
    // once and give a floor near zero.
    QFile::remove(copia);
    QFile::copy(origen, copia);
    const qint64 msCopia = reloj.elapsed();
    QFile::remove(copia);

    reloj.start();
    QList<QByteArray> encabezado;
    ResultadoPasada r = LeerEncabezado(origen, p.renglonesEncabezado, encabezado);
    const qint64 msEncabezado = reloj.elapsed();
    const QString paginas = QDir(carpeta).filePath(kArchivoPaginas);
    const QString paginas2 = QDir(carpeta).filePath(kArchivoPaginas2);
    reloj.start();
    // r now holds the result of pass 1, whose anchoMaximo pass 2 needs. If the header capture
    // failed, r keeps that error and both passes are skipped.
    if (r.ok) r = PrimeraPasada(origen, paginas, TipoMatricial::Mayor, p, encabezado);
    const qint64 msPasada1 = reloj.elapsed();
    reloj.start();
    ResultadoPasada r2;
    if (r.ok) r2 = PaginarMayor(paginas, paginas2, p, encabezado, r.anchoMaximo);
    // QFile::rename does not overwrite either, so the old WRITE.TXT has to go first. The && chain
    // leaves it alone unless both passes succeeded. The swap counts towards pass 2, and from here
    // on paginas names the paged file, whose size is printed below.
    const bool reemplazado =
        r.ok && r2.ok && QFile::remove(paginas) && QFile::rename(paginas2, paginas);
    const qint64 msPasada2 = reloj.elapsed();
    if (!r.ok || !r2.ok || !reemplazado) {
        Salida(QStringLiteral("fallo: ") + (r.ok ? r2.error : r.error));
        return 1;
    }
    // The total adds the header capture to both passes; generating the ledger and the plain copy
    // stay out of it.
    const qint64 total = msEncabezado + msPasada1 + msPasada2;
    Cifra(QStringLiteral("encabezado"), msEncabezado, msCopia);
    Cifra(QStringLiteral("pasada 1 (WRITE.TXT), renglon mas ancho %1").arg(r.anchoMaximo),
          msPasada1, msCopia);
    Cifra(QStringLiteral("pasada 2 (paginas del mayor), %1 paginas, WRITE.TXT %2")
              .arg(r2.paginas)
              .arg(Megas(QFileInfo(paginas).size())),
          msPasada2, msCopia);
    Cifra(QStringLiteral("ambas pasadas (objetivo 5 s)"), total, msCopia);
    Salida(QStringLiteral("memoria maxima: %1").arg(Megas(bench::MemoriaPicoMb())));
    return 0;
}
