// The thermometer of the progress windows (the sort's and the copy's).
#pragma once

#include <cstdint>

// The tube at columns column .. column + 2, rows 7 to 19, filled to
// value / maximum in half rows (a maximum of 0 draws it empty).
void DrawThermometer(uint64_t value, uint64_t maximum, int column);
// The half-rows that DrawThermometer fills for value / maximum (0 to 22), so
// that a caller drawing often can leave an unchanged tube alone.
int ThermometerLevel(uint64_t value, uint64_t maximum);
