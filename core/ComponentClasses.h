#pragma once
// Classes of a later subsystem that an earlier one creates by name and then
// drives through their properties and invokable methods: the public class of
// a component library, as the order window creates the document viewer's
// ("Pagelift"). A library registers its classes at start-up; a caller that
// finds no class of the name gets the error of a component that cannot be
// created.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <functional>
#include <memory>

class ComponentClasses : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;

    void registerClass(const QString& name, Factory factory);
    bool hasClass(const QString& name) const;
    // A new object of the class; raises AppError 429 when no class of the name
    // is registered.
    std::unique_ptr<QObject> createObject(const QString& name) const;

Q_SIGNALS:
    // A class was registered.
    void classesChanged();

private:
    QHash<QString, Factory> m_classes;
};

// The program's one set of classes.
ComponentClasses& componentClasses();

// Sets the properties on an object by name; raises AppError 438 for a name the
// object's class does not declare.
void setObjectProperties(QObject& object, const QVariantMap& properties);
// Calls an invokable method without arguments by name; raises AppError 438 when
// the object has none of that name.
void invokeByName(QObject& object, const char* method);
