<?php
// Second utility file: placed next to the first and addressed by no command,
// so it answers nothing.
