#pragma once
// Registers every subsystem's tables and windows. Called once at start by the programs and
// by the tests.

void RegistrarSubsistemas();
