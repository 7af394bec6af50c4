#pragma once
// Counts a window's own state changes while a scope runs: the counter is raised on entry and
// lowered on exit, so handlers that see it above zero know the change is not the user's.

struct Transicion {
    explicit Transicion(int& n) : n_(n) { ++n_; }
    ~Transicion() { --n_; }
    Transicion(const Transicion&) = delete;
    Transicion& operator=(const Transicion&) = delete;
    int& n_;
};
