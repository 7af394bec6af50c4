#pragma once
// A clock for a test where another workstation holds a file: its first sleep (the retry rule
// waiting for the busy file) runs `alDormir`, which lets the other workstation finish what it
// holds; `esperas` counts the sleeps.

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
