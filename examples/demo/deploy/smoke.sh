#!/bin/sh
# Signs in against a running server and fails when the answer is not 200.

# [int->REQ-LOGIN-001]
smoke_sign_in() {
  curl -fsS -o /dev/null -d 'name=ann&password=secret' "$1/sign-in"
}

smoke_sign_in "${1:-http://localhost:8080}"
