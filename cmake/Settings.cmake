# Build-time defaults of the settings; quillmere.conf overrides them at run time.
# The client secret is deliberately not among them: it only ever comes from the
# configuration file or the environment.
set(QUILLMERE_SIGNIN_HOST "signin.example.com" CACHE STRING "Sign-in server, host[:port]")
set(QUILLMERE_CLIENT_ID "" CACHE STRING "OAuth client identifier")
set(QUILLMERE_REDIRECT_URI "com.example.quillmere://callback" CACHE STRING "OAuth redirect URI")
set(QUILLMERE_PORTAL_HOST "portal.example.com" CACHE STRING "Portal REST API, host[:port]")
set(QUILLMERE_STS_REGION "ap-northeast-2" CACHE STRING "AWS STS region")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
