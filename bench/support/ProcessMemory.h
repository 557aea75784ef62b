#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The peak resident memory of the whole process so far, in kilobytes.
inline long long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The whole process's resident memory now, in bytes.
inline double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// A figure in kB of a process's status, such as "VmRSS:", in bytes; `process` is a pid or
// "self"; 0 when the process or the figure is gone.
inline double StatusBytes(const std::string& process, const std::string& field) {
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) * 1024;
    return 0;
}

// A process's peak resident memory since the last ResetPeakResident(), in bytes.
inline double PeakResidentBytes(const std::string& process = "self") {
    return StatusBytes(process, "VmHWM:");
}

inline void ResetPeakResident(const std::string& process = "self") {
    std::ofstream("/proc/" + process + "/clear_refs") << "5";
}

// The memory of every process that descends from `parent` (its children, theirs, and so on):
// how many there are, the sum of their resident memory now and of their peaks, in bytes. The
// peaks' sum is the most they can have held at once.
struct DescendantsMemory {
    std::vector<int> pids;
    double residentBytes = 0;
    double peakBytes = 0;
};

inline DescendantsMemory MemoryOfDescendants(int parent) {
    std::map<int, std::vector<int>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(entry.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("PPid:", 0) == 0)
                children[std::stoi(line.substr(5))].push_back(std::stoi(name));
    }
    DescendantsMemory memory;
    std::vector<int> pending = children[parent];
    while (!pending.empty()) {
        const int pid = pending.back();
        pending.pop_back();
        memory.pids.push_back(pid);
        memory.peakBytes += PeakResidentBytes(std::to_string(pid));
        memory.residentBytes += StatusBytes(std::to_string(pid), "VmRSS:");
        for (const int child : children[pid]) pending.push_back(child);
    }
    return memory;
}
