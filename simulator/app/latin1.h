// 8-bit strings are bytes: the GUI shows them as Latin-1 and gives them back the same way.
#pragma once
#include <QLineEdit>
#include <QString>
#include <string>

inline QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

inline std::string Bytes(const QString& text)
{
    const QByteArray b = text.toLatin1();
    return std::string(b.constData(), size_t(b.size()));
}

inline std::string Bytes(const QLineEdit* edit)
{
    return Bytes(edit->text());
}
