/*
 * Turns a class's Qt meta-object into sorted text lines and compares two classes by comparing
 * those lines. bridgeInterface walks the methods, signals and enums that lie past QObject's own
 * and has describe write the line of each method or signal it keeps; compareBridgeInterfaces
 * builds both lists and takes their difference in both directions. Since a line holds the whole
 * signature as text, a changed type or name is reported twice, once as missing and once as extra.
 */
#include "bridge_interface.h"

#include <QMetaEnum>
#include <QMetaMethod>
#include <QObject>
#include <QSet>

namespace sendertest {

namespace {

QString describe(const QMetaMethod& method) {
    QStringList parameters;
    const QList<QByteArray> types = method.parameterTypes();
    const QList<QByteArray> names = method.parameterNames();
    for (int i = 0; i < types.size(); ++i) {
        QString parameter = QString::fromLatin1(types[i]);
        // Only signals carry their parameter names, so renaming a slot's argument is no difference
        // while renaming a signal's is.
        if (method.methodType() == QMetaMethod::Signal)
            parameter += QLatin1Char(' ') + QString::fromLatin1(names.value(i));
        parameters.append(parameter);
    }
    const QString call = QString::fromLatin1(method.name()) + QLatin1Char('(') + parameters.join(QLatin1Char(',')) +
                         QLatin1Char(')');
    if (method.methodType() == QMetaMethod::Signal)
        return QStringLiteral("signal ") + call;
    return QStringLiteral("method ") + QString::fromLatin1(method.typeName()) + QLatin1Char(' ') + call;
}

}  // namespace

QStringList bridgeInterface(const QMetaObject& meta) {
    QStringList lines;
    // Starting at QObject's count leaves out deleteLater, destroyed and the like, but keeps the
    // members of a class that sits between QObject and this one.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Private and protected slots cannot be called from QML; constructors are not made there.
        if (method.methodType() == QMetaMethod::Constructor)
            continue;
        if (method.methodType() != QMetaMethod::Signal && method.access() != QMetaMethod::Public)
            continue;
        lines.append(describe(method));
    }
    for (int i = QObject::staticMetaObject.enumeratorCount(); i < meta.enumeratorCount(); ++i) {
        const QMetaEnum enumerator = meta.enumerator(i);
        QStringList keys;
        for (int k = 0; k < enumerator.keyCount(); ++k)
            keys.append(QString::fromLatin1(enumerator.key(k)) + QLatin1Char('=') + QString::number(enumerator.value(k)));
        lines.append(QStringLiteral("enum ") + QString::fromLatin1(enumerator.name()) + QLatin1Char(' ') +
                     keys.join(QLatin1Char(',')));
    }
    // Sorting makes the result independent of the order in which the class declares its members.
    lines.sort();
    return lines;
}

QStringList compareBridgeInterfaces(const QMetaObject& expected, const QMetaObject& actual) {
    const QStringList expectedLines = bridgeInterface(expected);
    const QStringList actualLines = bridgeInterface(actual);
    const QSet<QString> expectedSet(expectedLines.begin(), expectedLines.end());
    const QSet<QString> actualSet(actualLines.begin(), actualLines.end());
    QStringList differences;
    // Both loops follow the sorted lists, not the unordered sets, so the result has a fixed order:
    // missing lines first, then extra ones.
    for (const QString& line : expectedLines)
        if (!actualSet.contains(line))
            differences.append(QStringLiteral("missing: ") + line);
    for (const QString& line : actualLines)
        if (!expectedSet.contains(line))
            differences.append(QStringLiteral("extra: ") + line);
    return differences;
}

}  // namespace sendertest
