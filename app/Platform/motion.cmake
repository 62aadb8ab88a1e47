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
    Platform/linux/motion/MotionSourceFactory.cpp
    Platform/linux/motion/NoMotionSource.h
    Platform/linux/motion/ReplayMotionSource.cpp
    Platform/linux/motion/UdpMotionSource.cpp
)
target_link_libraries(hovrin_motion_linux PUBLIC hovrin_motion PRIVATE Threads::Threads)
hovrin_warnings(hovrin_motion_linux)
