#pragma once
// The event scenes that event cards open, registered by path ("asset/eventScene/<name>") so the
// card slots build them through the scene tree.
namespace shell { class Shell; }

namespace events {
void register_event_scenes(shell::Shell& s);
}
