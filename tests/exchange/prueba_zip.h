#pragma once
// Archives crafted by the tests: a member written by hand under any name, a "bomb" (a large,
// highly compressible member in a small archive) and the declared size of a member rewritten in
// the archive's bytes; the bytes this process has written, to tell how much an extraction wrote;
// and the program's temporary folders left in a folder.

#include <gtest/gtest.h>
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// An archive holding `datos` as its one member `nombre`, deflated, without a password.
inline void ZipConMiembro(const QString& zip, const QString& nombre, const QByteArray& datos) {
    QDir().mkpath(QFileInfo(zip).absolutePath());
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_source_t* s = zip_source_buffer(z, datos.constData(), datos.size(), 0);
    ASSERT_GE(zip_file_add(z, nombre.toUtf8().constData(), s, 0), 0);
    ASSERT_EQ(zip_set_file_compression(z, 0, ZIP_CM_DEFLATE, 9), 0);
    ASSERT_EQ(zip_close(z), 0);
}

// The bomb's member: 4 MB of zeros, a few kilobytes once compressed.
inline QByteArray DatosBomba() {
    return QByteArray(4 * 1024 * 1024, '\0');
}

// Rewrites the uncompressed size that the archive declares for its first member: in its entry
// of the central directory and, with `local`, in its local header as well (a consistent lie).
inline void DeclararTamano(const QString& zip, quint32 tamano, bool local = true) {
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    ASSERT_TRUE(b.startsWith("PK\x03\x04"));
    const qsizetype central = b.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    auto poner = [&](qsizetype en) {
        for (int i = 0; i < 4; ++i) b[en + i] = static_cast<char>((tamano >> (8 * i)) & 0xFF);
    };
    poner(central + 24);
    if (local) poner(22);
    f.seek(0);
    f.write(b);
}

// What this process has handed to write() so far (the kernel's count: files, pipes, all).
inline long long BytesEscritos() {
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("wchar:")) return l.mid(6).trimmed().toLongLong();
    return -1;
}

// The program's temporary folders ("<prefix>-XXXXXX") in a folder.
inline QStringList TemporalesEn(const QString& carpeta) {
    static const QRegularExpression nombre(QStringLiteral("^[a-z-]+-[A-Za-z0-9]{6}$"));
    QStringList r;
    for (const QString& e :
         QDir(carpeta).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (nombre.match(e).hasMatch()) r << e;
    return r;
}
