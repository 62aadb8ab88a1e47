# Headphone motion: the port, its simulated backend and HeadphoneMotionService, then the Linux
# sources (UDP, replay, none) and the factory that picks one. Paths are relative to app/.
add_library(hovrin_motion STATIC
    Platform/HeadphoneMotionManager.h
    Platform/sim/SimulatedHeadphoneMotionManager.cpp
    Services/HeadphoneMotionService.cpp
)
target_link_libraries(hovrin_motion PUBLIC hovrin_platform_base hovrin_core)
hovrin_warnings(hovrin_motion)

find_package(Threads REQUIRED)
add_library(hovrin_motion_linux STATIC
    Platform/linux/MotionSourceFactory.cpp
    Platform/linux/NoMotionSource.h
    Platform/linux/ReplayMotionSource.cpp
    Platform/linux/UdpMotionSource.cpp
)
target_link_libraries(hovrin_motion_linux PUBLIC hovrin_motion PRIVATE Threads::Threads)
hovrin_warnings(hovrin_motion_linux)
