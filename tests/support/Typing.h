#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types text into a field key by key, as a keyboard would, Cyrillic included;
// a line break is the Return key.
inline void typeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
