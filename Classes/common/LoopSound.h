#pragma once
// One looping sound effect held in an id.

#include <cstdint>
#include <string>

// LoopSound: starts `file` looping into `id` unless one already plays there; StopLoopSound stops it and
// clears the id.
void StartLoopSound(uint32_t& id, const std::string& file);
void StopLoopSound(uint32_t& id);
