# The host backend for a game inside a Java application (src/host/jni): built when a JDK's
# jni.h is found, so the game builds without one. The library needs only the header (an
# Android build takes the NDK's and links no VM: the app runs inside one); the desktop tests
# and benchmarks start the JDK's libjvm and need javac for the Java half.
# Off under the sanitizers: the JVM's own null checks and safepoints run on SIGSEGV, which
# the sanitizers take for faults.
find_package(Java QUIET COMPONENTS Development)
# jni.h and libjvm of the JDK whose javac builds the Java half (Debian's javac is a link into
# /usr/lib/jvm/<jdk>/bin), unless JAVA_HOME names one.
if(Java_FOUND AND NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(REAL_PATH ${Java_JAVAC_EXECUTABLE} javac)
  get_filename_component(JAVA_HOME ${javac} DIRECTORY)
  get_filename_component(JAVA_HOME ${JAVA_HOME} DIRECTORY)
endif()
find_package(JNI QUIET OPTIONAL_COMPONENTS JVM)
set(redtile_jni_default OFF)
if(JNI_FOUND AND NOT (REDTILE_SANITIZE OR REDTILE_FUZZ OR REDTILE_TSAN))
  set(redtile_jni_default ON)
endif()
option(REDTILE_JNI "Build the Java host backend (src/host/jni), and its tests when a JDK is found"
       ${redtile_jni_default})

if(REDTILE_JNI)
  if(NOT JNI_FOUND)
    message(FATAL_ERROR "REDTILE_JNI needs jni.h: a JDK (Debian: default-jdk-headless) or the Android NDK")
  endif()
  add_library(redtile_host_jni STATIC ${CMAKE_CURRENT_LIST_DIR}/JniHost.cpp)
  # As the layers take each other (CMakeLists.txt): the whole of the host layer.
  target_link_libraries(redtile_host_jni PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,redtile_host>" JNI::JNI)
endif()

if(REDTILE_JNI AND Java_FOUND AND TARGET JNI::JVM AND (REDTILE_TESTS OR REDTILE_BENCH))
  # What the JNI tests and benchmarks share: a desktop JVM (tests/jni/DesktopJvm.h) with the
  # game's GameMessages and the simulated Java host on its class path.
  include(UseJava)
  add_jar(redtile_game_messages SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/org/redtile/host/GameMessages.java
          OUTPUT_DIR ${PROJECT_BINARY_DIR}/java)
  add_jar(redtile_jni_test_host SOURCES ${PROJECT_SOURCE_DIR}/tests/jni/java/org/redtile/test/SimulatedHost.java
          INCLUDE_JARS redtile_game_messages OUTPUT_DIR ${PROJECT_BINARY_DIR}/java)
  get_target_property(messages_jar redtile_game_messages JAR_FILE)
  get_target_property(host_jar redtile_jni_test_host JAR_FILE)
  add_library(redtile_jni_desktop INTERFACE)
  target_link_libraries(redtile_jni_desktop INTERFACE redtile_host_jni JNI::JVM)
  target_include_directories(redtile_jni_desktop INTERFACE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(redtile_jni_desktop INTERFACE REDTILE_JNI_CLASSPATH="${messages_jar}:${host_jar}")
  add_dependencies(redtile_jni_desktop redtile_jni_test_host)
endif()
