#include "codes/CodeRules.h"

#include <algorithm>

namespace codes {

namespace {

bool allDigits(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

CountyKeyCheck checkCountyKey(const QString& typed)
{
    const QString key = typed.trimmed();
    if (key.size() != 5) { return CountyKeyCheck::NotFiveCharacters; }
    return allDigits(key) ? CountyKeyCheck::Accepted : CountyKeyCheck::NotDigits;
}

LastID lastIDFromText(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || !allDigits(digits)) { return std::nullopt; }
    return digits.toLongLong();
}

CounterSave checkCounterSave(LastID shown, LastID typed, LastID stored)
{
    if (typed == shown) { return CounterSave::Unchanged; }
    if (stored != shown) { return CounterSave::Moved; }
    return typed.value_or(0) < stored.value_or(0) ? CounterSave::Lowered : CounterSave::Save;
}

} // namespace codes
