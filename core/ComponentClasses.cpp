#include "core/ComponentClasses.h"

#include "platform/runtime/AppError.h"

#include <QtCore/QMetaObject>

namespace {

const QString ClassesSource = QStringLiteral("Quenzar");
constexpr long ClassesCannotCreateObject = 429;
constexpr long ClassesNoSuchMember = 438;

} // namespace

void ComponentClasses::registerClass(const QString& name, Factory factory)
{
    m_classes.insert(name, std::move(factory));
    Q_EMIT classesChanged();
}

bool ComponentClasses::hasClass(const QString& name) const
{
    return m_classes.contains(name);
}

std::unique_ptr<QObject> ComponentClasses::createObject(const QString& name) const
{
    const auto it = m_classes.constFind(name);
    std::unique_ptr<QObject> object = it != m_classes.cend() && *it ? (*it)() : nullptr;
    if (!object) {
        throw AppError(ClassesCannotCreateObject, ClassesSource, QStringLiteral("ActiveX component can't create object: %1").arg(name));
    }
    return object;
}

ComponentClasses& componentClasses()
{
    static ComponentClasses classes;
    return classes;
}

void setObjectProperties(QObject& object, const QVariantMap& properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        if (object.metaObject()->indexOfProperty(name.constData()) < 0 || !object.setProperty(name.constData(), it.value())) {
            throw AppError(ClassesNoSuchMember, ClassesSource,
                           QStringLiteral("Object doesn't support this property or method: %1").arg(it.key()));
        }
    }
}

void invokeByName(QObject& object, const char* method)
{
    const QByteArray signature = QByteArray(method) + "()";
    if (object.metaObject()->indexOfMethod(signature.constData()) < 0
        || !QMetaObject::invokeMethod(&object, method, Qt::DirectConnection)) {
        throw AppError(ClassesNoSuchMember, ClassesSource,
                       QStringLiteral("Object doesn't support this property or method: %1").arg(QLatin1String(method)));
    }
}
