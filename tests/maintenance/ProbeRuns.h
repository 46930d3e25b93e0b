#pragma once
// The probe program (ArchiveProbe.cpp) as the tests that kill the work run
// it: one backup, restore or move of a data folder in a program of its own,
// killed with SIGKILL at one of its steps or after a time, as a power cut or
// a kill would end it there; and the moments to kill it at, drawn at random
// from a seed that the trace of every failure shows, to run the same kills
// again.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <random>
#include <string>

struct ProbeRun {
    bool killed = false;
    // The steps the work went through, when it ended by itself.
    int steps = 0;
    QString output;
};

// The probe doing `arguments`, killed at its step `killAt` (0: never); with
// `killAfterMs`, killed by this program after that long when it has not
// ended by then.
ProbeRun runProbe(const QStringList& arguments, int killAt, int killAfterMs = 0);

class RandomSteps {
public:
    // Steps from 1 to `count`.
    explicit RandomSteps(int count) : m_seed(std::random_device()()), m_random(m_seed), m_step(1, count) {}
    int next() { return m_step(m_random); }
    // A number from `low` to `high`, from the same seed.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    std::string seed() const { return "seed " + std::to_string(m_seed); }

private:
    unsigned m_seed;
    std::mt19937 m_random;
    std::uniform_int_distribution<int> m_step;
};
