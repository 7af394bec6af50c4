#pragma once
// Clocks for a test where another workstation holds a file.
//
// RelojConOtroPuesto: its first sleep (the retry rule waiting for the busy file) runs `alDormir`,
// which lets the other workstation finish what it holds; `esperas` counts the sleeps.

#include <functional>

#include "entorno.h"

class RelojConOtroPuesto : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds ms) override {
        ++esperas;
        if (alDormir) {
            alDormir();
            alDormir = nullptr;
        }
        RelojFalso::Dormir(ms);
    }
    std::function<void()> alDormir;
    int esperas = 0;
};

// The clock for a year held past the retry rule's limit: each quiet wait counts as more than the
// whole limit, so the rule asks (or gives up) at its first wait instead of after a hundred (each
// of which SQLite itself spends a quarter of a second on).
class RelojSalto : public RelojFalso {
  public:
    void Dormir(std::chrono::milliseconds) override {
        ++esperas;
        t += std::chrono::seconds(6);
    }
    int esperas = 0;
};
