#include "platform/dao/Properties.h"

#include "platform/dao/SchemaPrivate.h"

#include <algorithm>

namespace dao {

using namespace detail;

namespace {

std::shared_ptr<PropertyHost> hostOf(const PropertyData& d)
{
    auto host = d.host.lock();
    if (!host) { raise(Err::ObjectClosed); }
    return host;
}

} // namespace

QString Property::Name() const { return require(d)->name; }
int Property::Type() const { return require(d)->type; }
bool Property::isBuiltIn() const { return require(d)->builtIn; }

QVariant Property::Value() const
{
    if (require(d)->builtIn) { return hostOf(*d)->builtInValue(d->name); }
    return d->value;
}

void Property::setValue(const QVariant& value)
{
    if (require(d)->builtIn) {
        hostOf(*d)->setBuiltIn(d->name, value);
        return;
    }
    if (d->appended) {
        if (auto host = d->host.lock()) {
            PropertyData changed = *d;
            changed.value = value;
            storeProperty(*host, changed);
        }
    }
    d->value = value;
}

const std::vector<Property>& Properties::items() const
{
    if (!m_host) { raise(Err::ObjectClosed); }
    loadUserProperties(*m_host);
    m_items.clear();
    for (const BuiltInProperty& b : m_host->builtIns()) {
        auto p = std::make_shared<PropertyData>();
        p->name = QLatin1String(b.name);
        p->type = b.type;
        p->builtIn = true;
        p->appended = true;
        p->host = m_host;
        m_items.emplace_back(p);
    }
    m_items.insert(m_items.end(), m_host->userProperties.begin(), m_host->userProperties.end());
    return m_items;
}

void Properties::Append(const Property& property)
{
    if (!m_host) { raise(Err::ObjectClosed); }
    const auto& p = require(property.data());
    if (p->name.isEmpty()) { raise(Err::InvalidArgument); }
    if (p->appended || Contains(p->name)) { raise(Err::PropertyExists); }
    storeProperty(*m_host, *p);
    p->host = m_host;
    p->appended = true;
    m_host->userProperties.push_back(property);
}

void Properties::Delete(const QString& name)
{
    if (!m_host) { raise(Err::ObjectClosed); }
    loadUserProperties(*m_host);
    auto& list = m_host->userProperties;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Property& p) { return sameName(p.Name(), name); });
    if (it == list.end()) {
        for (const BuiltInProperty& b : m_host->builtIns()) {
            if (sameName(QLatin1String(b.name), name)) { raise(Err::InvalidOperation); }
        }
        raise(Err::ItemNotFound);
    }
    if (auto store = m_host->propertyStore(); store && metadataExists(store->db)) {
        exec(store->db, QStringLiteral("DELETE FROM qz_properties WHERE kind = ? AND owner = ? AND sub = ? AND name = ?"),
             {m_host->propertyKind(), m_host->propertyOwner().isNull() ? QStringLiteral("") : m_host->propertyOwner(),
              m_host->propertySub().isNull() ? QStringLiteral("") : m_host->propertySub(), it->Name()});
    }
    it->data()->appended = false;
    list.erase(it);
}

void Properties::Refresh()
{
    if (!m_host) { raise(Err::ObjectClosed); }
    if (m_host->propertyStore()) { m_host->userPropertiesLoaded = false; }
}

} // namespace dao
