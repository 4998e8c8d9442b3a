#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cmath>

// One day of a controller's temperature archive as the chart draws it: one
// entry per sample, in time order. Each sample is one point of every series,
// placed one unit after the previous one whatever the times are.
struct ArchiveDay {
    static constexpr int seriesCount = 4;

    QStringList times;                             // the samples' time texts ("14:30")
    std::array<QList<double>, seriesCount> values; // per series; NaN where the sample has none

    int count() const { return int(times.size()); }
    bool isEmpty() const { return times.isEmpty(); }
    // Whether series n (0..3) has a value at sample i.
    bool has(int n, int i) const { return !std::isnan(values[std::size_t(n)][i]); }

    // The series' titles before a controller or a layout names them.
    static const std::array<QString, seriesCount> &designTitles()
    {
        static const std::array<QString, seriesCount> titles{
            QStringLiteral("Темп I"), QStringLiteral("Темп II"), QStringLiteral("Темп III"),
            QStringLiteral("Темп IV")};
        return titles;
    }
};
