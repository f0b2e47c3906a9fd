#pragma once

// Exported for script libraries; holds nothing.
class MiniDump {
public:
    MiniDump& operator=(const MiniDump& other);
    MiniDump& operator=(MiniDump&& other) noexcept;
};
