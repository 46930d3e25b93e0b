#pragma once
// What a long piece of work run in a window's handler tells as each of its
// stages begins, so that the window can say what is happening: the stage in
// the person's words and how many of all its stages are done before it.

#include <QtCore/QString>
#include <functional>

using StageProgress = std::function<void(const QString& stage, int done, int total)>;

// The stages of a piece of work done inside a larger one, told as the larger
// one's: after the `before` stages done before it, of `total` in all.
inline StageProgress nestedStages(const StageProgress& outer, int before, int total)
{
    if (!outer) { return {}; }
    return [outer, before, total](const QString& stage, int done, int) { outer(stage, before + done, total); };
}
